#!/usr/bin/env bash
# Builds every artifact again, from a second clone, and has reprotest check
# that each is the same, bit for bit, as the first build's: the
# build/artifacts/ that .ci/artifacts.sh left in FIRST_CLONE. Between the two
# builds reprotest varies twelve things: the environment, the build path,
# the kernel's name and version, address space randomisation, the number of
# CPUs, the order in which folders list their files (disorderfs), the host
# and domain names, HOME, the locale, PATH, the time zone and the umask.
# It varies the host and domain names by unshare alone, as its documentation
# says where there is no sudo; for the same reason the user is not varied:
# reprotest changes it only through sudo(8), which this CI does not have. So
# no build here runs as another user.
#
# What reprotest cannot vary is done beside it: the second clone is made
# under umask 077; and the first build's source RPM is rebuilt by
# rpmbuild --rebuild in two fresh homes, one of them with compiler flags in
# its environment, which must each give the first build's RPMs, bit for bit.
# rpm writes odd-pair.spec, expanded, paths and all, into the source RPM,
# and debugedit's build ID follows the build folder's path, so every build
# shares one %_topdir, TOPDIR, as a build service builds in one place. Run it
# from the project's top, as root.
#
#   .ci/reproducible.sh FIRST_CLONE TOPDIR
set -euo pipefail
(($# == 2)) || { echo "usage: reproducible.sh FIRST_CLONE TOPDIR" >&2; exit 2; }
first=$1 topdir=$2

work=$(mktemp -d /tmp/odd-pair-reproducible.XXXXXX)
trap 'rm -rf "$work"' EXIT
# reprotest's form of a finished build: the artifacts under source-root/.
mkdir -p "$work/first/source-root/build"
cp -a "$first/build/artifacts" "$work/first/source-root/build/"
(umask 077 && git clone -q --no-hardlinks . "$work/second")

# What the build prints is kept in a log; on a difference, diffoscope's
# account of it is shown.
if reprotest --control-build "$work/first" --variations=+all,-user_group,-time \
  --source-root "$work/second" "bash .ci/artifacts.sh $topdir" build/artifacts -- null >"$work/reprotest.log" 2>&1; then
  sed -n '/^Reproduction successful$/,$p' "$work/reprotest.log"
else
  sed -n '/^--- /,$p' "$work/reprotest.log" | head -300
  # Else what the build said before reprotest's account of its own script.
  grep -q '^--- ' "$work/reprotest.log" || sed '/^    KERNEL_VERSION=/q' "$work/reprotest.log" | tail -40
  echo "reproducible.sh: the second build differs from the first, or failed"
  exit 1
fi

# The first build's source RPM, rebuilt in two fresh homes, without its test
# suite, which the first build ran. The second home's environment holds
# compiler flags, as a user's may; the RPMs take Debian's alone.
srpm=$(echo "$first"/build/artifacts/odd-pair-*.src.rpm)
for home in a b; do
  mkdir "$work/home-$home"
  rm -rf "$topdir"
  flags=()
  [[ $home == b ]] && flags=(CFLAGS=-O0 CXXFLAGS=-O0 LDFLAGS=-no-pie)
  env -i PATH="$PATH" HOME="$work/home-$home" "${flags[@]}" rpmbuild --rebuild --nodeps --without check \
    --load rpm/macros.debian --define "_topdir $topdir" "$srpm" >"$work/home-$home.log" 2>&1 ||
    { tail -30 "$work/home-$home.log"; echo "reproducible.sh: rpmbuild --rebuild failed"; exit 1; }
  # The RPMs made, and the first build's but for its source RPM, *.src.rpm.
  made=("$topdir"/RPMS/*/*.rpm) wanted=("$first"/build/artifacts/odd-pair-*[^c].rpm)
  [[ ${made[*]##*/} == "${wanted[*]##*/}" ]] ||
    { echo "reproducible.sh: rebuilt in home $home, the source RPM gives other RPMs: ${made[*]##*/}"; exit 1; }
  for rpm in "${made[@]}"; do
    cmp "$first/build/artifacts/${rpm##*/}" "$rpm" ||
      { echo "reproducible.sh: ${rpm##*/}, rebuilt in home $home, is not the first build's"; exit 1; }
  done
done
echo "the source RPM rebuilds the first build's RPMs, bit for bit, in two fresh homes"
