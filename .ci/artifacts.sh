#!/usr/bin/env bash
# Builds every artifact of a release from the clone it runs in, as the
# release is made, and gathers them in build/artifacts/: the programs of the
# release and dynamic presets (in release/ and dynamic/), the tarball, the
# Windows .zip, the source tarball; from that tarball, the Debian source
# package and the .deb, and the source RPM, and from it the RPMs, with rpm's
# %_topdir at TOPDIR, which must be empty or absent. What the builds print
# goes to stdout.
#
#   .ci/artifacts.sh TOPDIR
set -euo pipefail
(($# == 1)) || { echo "usage: artifacts.sh TOPDIR" >&2; exit 2; }
topdir=$(realpath -m "$1")
[[ ! -e $topdir || -z $(ls -A "$topdir") ]] ||
  { echo "artifacts.sh: $topdir is not empty, and its RPMs would mix with this build's" >&2; exit 2; }
artifacts=build/artifacts

for preset in release dynamic package package-windows source; do
  cmake --workflow --preset "$preset"
done
tarball=$(echo build/source/odd-pair-*.tar.gz)
version=${tarball#build/source/odd-pair-}
version=${version%.tar.gz}
mkdir -p "$artifacts/release" "$artifacts/dynamic"
cp build/release/odd-pair "$artifacts/release/"
cp build/dynamic/odd-pair "$artifacts/dynamic/"
cp build/package/odd-pair-*.tar.gz build/package-windows/odd-pair-*.zip "$tarball" "$artifacts/"

# The Debian source package's upstream tarball is the source tarball, by
# Debian's name for it.
mkdir build/debian
cp "$tarball" "build/debian/odd-pair_$version.orig.tar.gz"
tar -xzf "$tarball" -C build/debian
(cd "build/debian/odd-pair-$version" && dpkg-buildpackage -us -uc)
# Not the .buildinfo and the .changes, which record the build's environment.
find build/debian -maxdepth 1 -type f ! -name '*.buildinfo' ! -name '*.changes' -exec cp -t "$artifacts" {} +

# The source RPM first, as the build services take it, and the RPMs from it.
# The source RPM records odd-pair.spec as rpm expanded it, the build's number of
# CPUs in %_smp_mflags among it, so it is made as on one CPU.
mkdir -p "$topdir/SOURCES"
cp "$tarball" "$topdir/SOURCES/"
rpm=(rpmbuild --nodeps --load rpm/macros.debian --define "_topdir $topdir")
"${rpm[@]}" -ts --define "_smp_build_ncpus 1" "$topdir/SOURCES/${tarball##*/}"
"${rpm[@]}" --rebuild "$topdir"/SRPMS/*.src.rpm
cp "$topdir"/SRPMS/*.src.rpm "$topdir"/RPMS/*/*.rpm "$artifacts/"
