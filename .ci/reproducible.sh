#!/usr/bin/env bash
# Builds everything that is shipped twice, from two fresh clones of HEAD at
# different paths, and checks that the two builds are the same bit for bit:
# the programs, the archives that CPack makes, the .deb and its debug
# symbols, made by dpkg-buildpackage, and the RPM and its debug information,
# made by rpmbuild in ~/rpmbuild (HOME is an ASCII path outside the clone:
# Debian's rpm finds programs to strip by parsing file(1)'s output, which
# escapes other characters). The first is built as root with umask
# 022, TZ=UTC and LANG=C, at an ASCII path; the second, a little later, as the
# unprivileged user nobody with umask 077, another time zone and LANG=C.UTF-8,
# deeper, at a path with non-ASCII characters. SOURCE_DATE_EPOCH is unset in
# both. It prints each artifact's SHA-256 in both builds. Run it as root, from
# the project's top.
#
#   .ci/reproducible.sh
set -euo pipefail
cd "$(dirname "$0")/.."

((EUID == 0)) || { echo "reproducible.sh: run it as root, to build the second time as nobody" >&2; exit 2; }
artifacts=(build/release/odd-pair build/dynamic/odd-pair build/package/odd-pair-*.tar.gz
  build/package-windows/odd-pair-*-windows-*.zip ../odd-pair_*.deb ../odd-pair-dbgsym_*.deb
  ../../rpmbuild/RPMS/*/odd-pair-*.rpm)
presets=(release dynamic package package-windows)

work=$(mktemp -d /tmp/odd-pair-reproducible.XXXXXX)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
first=$work/first/odd-pair
second=$work/second/ça_va/odd-pair-ü-Ω
git clone -q . "$first"
git clone -q . "$second"
chown -R 65534:65534 "$work/second"

# build DIR [setpriv arguments...]: every preset above, the .deb and the RPM, in a
# clean environment, then the SHA-256 of each artifact.
build() {
  local dir=$1
  shift
  (cd "$dir" && "$@" bash -c "for preset in ${presets[*]}; do
      cmake --workflow --preset \$preset || exit 1
    done && dpkg-buildpackage -b -us -uc &&
    rpmbuild -bb --build-in-place --nodeps --target \"\$(g++ -dumpmachine | cut -d- -f1)\" rpm/odd-pair.recipe") \
    >"$dir.log" 2>&1 || { cat "$dir.log"; echo "reproducible.sh: the build in $dir failed"; exit 1; }
  (cd "$dir" && sha256sum ${artifacts[*]})
}

echo "first build: root, umask 022, TZ=UTC, LANG=C, in $first"
# Each HOME is two levels above its clone, where ../../rpmbuild finds it.
build "$first" env -i PATH="$PATH" HOME="$work" TZ=UTC LANG=C sh -c 'umask 022 && exec "$@"' - \
  | tee "$work/first.sha256"
echo "second build: nobody, umask 077, TZ=Pacific/Auckland, LANG=C.UTF-8, in $second"
build "$second" setpriv --reuid=65534 --regid=65534 --clear-groups \
  env -i PATH="$PATH" HOME="$work/second" TZ=Pacific/Auckland LANG=C.UTF-8 \
  sh -c 'umask 077 && exec "$@"' - | tee "$work/second.sha256"

if ! cmp -s "$work/first.sha256" "$work/second.sha256"; then
  echo "reproducible.sh: the two builds differ:"
  diff "$work/first.sha256" "$work/second.sha256" || true
  if command -v diffoscope >/dev/null; then
    while read -r _ artifact; do
      diffoscope "$first/$artifact" "$second/$artifact" | head -40 || true
    done < <(diff "$work/first.sha256" "$work/second.sha256" | sed -n 's/^< //p')
  fi
  exit 1
fi
echo "the two builds are the same, bit for bit: $(wc -l <"$work/first.sha256") artifacts"
