#!/usr/bin/env bash
# Builds everything that is shipped twice, from two fresh clones of HEAD at
# different paths, and checks that the two builds are the same bit for bit:
# the programs, the archives that CPack makes, the source tarball, the .deb
# and its debug symbols, made by dpkg-buildpackage, and the source RPM, the
# RPM and its debug information, made by rpmbuild -ta from that tarball.
#
# The first is built as root with umask 022, TZ=UTC and LANG=C, at an ASCII
# path; the second, a little later, from a clone made under umask 077, as the
# unprivileged user nobody with umask 077, another time zone, LANG=C.UTF-8
# and another host name, deeper, at a path with non-ASCII characters.
# SOURCE_DATE_EPOCH is unset in both. rpmbuild's %_topdir, and the source
# tarball in its SOURCES, are at the same ASCII path in both: rpm writes
# the spec file, expanded, paths and all, into the source RPM, which each RPM
# names by its digest; and Debian's rpm finds programs to strip by parsing
# file(1)'s output, which escapes other characters.
#
# Then the first build's source RPM is rebuilt with rpmbuild --rebuild in two
# fresh homes: both must give the same RPM, bit for bit, with the same files,
# modes and times as the RPM that rpmbuild -ta made. (rpm 4.18's --rebuild
# leaves out the source RPM's digest, SOURCEPKGID, so the bytes differ.)
#
# It prints each artifact's SHA-256 in each build. Run it as root, from the
# project's top.
#
#   .ci/reproducible.sh
set -euo pipefail
cd "$(dirname "$0")/.."

((EUID == 0)) || { echo "reproducible.sh: run it as root, to build the second time as nobody" >&2; exit 2; }
in_clone=(build/release/odd-pair build/dynamic/odd-pair build/package/odd-pair-*.tar.gz
  build/package-windows/odd-pair-*-windows-*.zip build/source/odd-pair-*.tar.gz
  ../odd-pair_*.deb ../odd-pair-dbgsym_*.deb)
presets=(release dynamic package package-windows source)

work=$(mktemp -d /tmp/odd-pair-reproducible.XXXXXX)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
topdir=$work/rpmbuild
first=$work/first/odd-pair
second=$work/second/ça_va/odd-pair-ü-Ω
git clone -q . "$first"
(umask 077 && git clone -q . "$second")
chown -R 65534:65534 "$work/second"

# build NAME DIR [command prefix...]: every preset above, the .deb and the
# RPMs, in a clean environment, with %_topdir at $topdir, which it leaves in
# $work/NAME-rpmbuild; then the SHA-256 of each artifact.
build() {
  local name=$1 dir=$2
  shift 2
  mkdir "$topdir" && chown --reference="$dir" "$topdir"
  (cd "$dir" && "$@" bash -c "for preset in ${presets[*]}; do
      cmake --workflow --preset \$preset || exit 1
    done && dpkg-buildpackage -b -us -uc && mkdir $topdir/SOURCES && cp build/source/odd-pair-*.tar.gz $topdir/SOURCES &&
    rpmbuild -ta --nodeps --define '_topdir $topdir' $topdir/SOURCES/odd-pair-*.tar.gz") \
    >"$work/$name.log" 2>&1 || { cat "$work/$name.log"; echo "reproducible.sh: the $name build failed"; exit 1; }
  (cd "$dir" && sha256sum ${in_clone[*]})
  (cd "$work" && sha256sum rpmbuild/SRPMS/* rpmbuild/RPMS/*/*)
  mv "$topdir" "$work/$name-rpmbuild"
}

echo "first build: root, umask 022, TZ=UTC, LANG=C, in $first"
# Each HOME is two levels above its clone, outside it.
build first "$first" env -i PATH="$PATH" HOME="$work" TZ=UTC LANG=C sh -c 'umask 022 && exec "$@"' - \
  | tee "$work/first.sha256"
echo "second build: nobody, umask 077, TZ=Pacific/Auckland, LANG=C.UTF-8, host odd-pair-second, in $second"
build second "$second" unshare --uts sh -c 'hostname odd-pair-second && exec "$@"' - \
  setpriv --reuid=65534 --regid=65534 --clear-groups \
  env -i PATH="$PATH" HOME="$work/second" TZ=Pacific/Auckland LANG=C.UTF-8 \
  sh -c 'umask 077 && exec "$@"' - | tee "$work/second.sha256"

if ! cmp -s "$work/first.sha256" "$work/second.sha256"; then
  echo "reproducible.sh: the two builds differ:"
  diff "$work/first.sha256" "$work/second.sha256" || true
  if command -v diffoscope >/dev/null; then
    while read -r _ artifact; do
      case $artifact in
        rpmbuild/*) diffoscope "$work/first-$artifact" "$work/second-$artifact" | head -40 || true ;;
        *) diffoscope "$first/$artifact" "$second/$artifact" | head -40 || true ;;
      esac
    done < <(diff "$work/first.sha256" "$work/second.sha256" | sed -n 's/^< //p')
  fi
  exit 1
fi
echo "the two builds are the same, bit for bit: $(wc -l <"$work/first.sha256") artifacts"

# The first build's source RPM, rebuilt in two fresh homes.
for home in rebuild-a rebuild-b; do
  mkdir "$work/$home"
  env -i PATH="$PATH" HOME="$work/$home" rpmbuild --rebuild --nodeps "$work"/first-rpmbuild/SRPMS/*.src.rpm \
    >"$work/$home.log" 2>&1 || { cat "$work/$home.log"; echo "reproducible.sh: rpmbuild --rebuild failed"; exit 1; }
  (cd "$work/$home/rpmbuild" && sha256sum RPMS/*/*) | tee "$work/$home.sha256"
done
cmp -s "$work/rebuild-a.sha256" "$work/rebuild-b.sha256" ||
  { echo "reproducible.sh: the source RPM, rebuilt in two homes, gives two RPMs"; exit 1; }
for rpm in "$work"/rebuild-a/rpmbuild/RPMS/*/*.rpm; do
  made_by_ta=$work/first-rpmbuild/${rpm#"$work"/rebuild-a/rpmbuild/}
  if ! diff <(rpm -qp --dump "$made_by_ta") <(rpm -qp --dump "$rpm"); then
    echo "reproducible.sh: ${rpm##*/} from the source RPM holds other files than rpmbuild -ta's (<)"
    exit 1
  fi
done
echo "the source RPM rebuilds the same RPMs in two homes, with the files, modes and times of rpmbuild -ta's"
