#!/usr/bin/env bash
# What distributions do to a release, each of which must build, pass the
# package's own tests, and label its packages and their manual pages with
# its own version, from the source tarball TARBALL that the first build
# made (the release's, or a snapshot's):
# - a Debian maintainer's revision, dch -i, dated now, after the release;
# - a Debian snapshot entry of the distribution's own, VERSION+gitDATE-1;
# - odd-pair.spec kept beside the tarball, with Release: 2 and a %changelog entry;
# - Fedora's snapshot layout, the tarball named and unpacked by the commit
#   and the version VERSION^DATEgitHASH, under the Fedora model without
#   unique debug source folders: its -debugsource holds src/main.cpp.
# Each runs in a folder of its own, logged there. Run it from the project's
# top.
#
#   .ci/distributions.sh TARBALL
set -euo pipefail
(($# == 1)) || { echo "usage: distributions.sh TARBALL" >&2; exit 2; }
tarball=$(realpath "$1") top=$PWD
work=$(mktemp -d /tmp/odd-pair-distributions.XXXXXX)
trap 'rm -rf "$work"' EXIT
export DEBFULLNAME="a distribution's maintainer" DEBEMAIL=maintainer@distribution.invalid

# built WHAT COMMAND...: COMMAND, run in $work/$case, must succeed, and the
# package's test suite must have run there and passed.
built() {
  local what=$1 log=$work/$case.log
  shift
  (cd "$work/$case" && "$@") >"$log" 2>&1 || { tail -30 "$log"; echo "FAILED: $what: the build failed"; exit 1; }
  grep -q '^100% tests passed, 0 tests failed out of [1-9]' "$log" ||
    { echo "FAILED: $what: the package's test suite did not pass"; exit 1; }
  echo "ok: $what: built, its test suite passed"
}
# labelled WHAT VERSION PACKAGE...: the packages PACKAGE, and the manual
# page in each, have the upstream version VERSION, as tests/packages.bats
# checks a set.
labelled() {
  local what=$1 version=$2 set=$work/$case-packages
  shift 2
  mkdir "$set" && cp "$@" "$set/"
  ODD_PAIR_PACKAGES=$set ODD_PAIR_VERSION=$version bats --filter '^every package' "$top/tests/packages.bats" \
    >"$set.log" 2>&1 || { cat "$set.log"; echo "FAILED: $what: its packages are not all labelled $version"; exit 1; }
  echo "ok: $what: its packages and their manual pages are labelled $version"
}
# unpacked CASE: the tarball, unpacked in $work/CASE/, which $case names.
unpacked() {
  case=$1
  mkdir "$work/$case"
  tar -xzf "$tarball" -C "$work/$case" --strip-components=1
}
# rpm_build MACROS [rpmbuild arguments...]: rpmbuild, as MACROS configures it,
# in the current folder's rpmbuild/.
rpm_build() {
  rpmbuild --nodeps --load "$top/$1" --define "_topdir $PWD/rpmbuild" "${@:2}"
}
release=$(tar -xzOf "$tarball" --wildcards '*/debian/changelog' | dpkg-parsechangelog -l - -S Version)
release=${release%-*} release=${release%%+*}

unpacked debian-revision
(cd "$work/$case" && dch -i --maintmaint "A revision of the maintainer's own.")
version=$(cd "$work/$case" && dpkg-parsechangelog -S Version)
built "the Debian revision $version" dpkg-buildpackage -b -us -uc
labelled "the Debian revision $version" "${version%-*}" "$work/odd-pair_${version}"_*.deb

unpacked debian-snapshot
(cd "$work/$case" && dch -v "$release+git20990101-1" "A snapshot of the distribution's own.")
built "the Debian snapshot $release+git20990101-1" dpkg-buildpackage -b -us -uc
labelled "the Debian snapshot $release+git20990101-1" "$release+git20990101" "$work/odd-pair_$release+git20990101-1"_*.deb

unpacked rpm-release-2
mkdir -p "$work/$case/rpmbuild/SOURCES" && cp "$tarball" "$work/$case/rpmbuild/SOURCES/"
sed -i -e 's/^Release:.*/Release:        2%{?dist}/' -e "/^%changelog\$/a * $(LC_ALL=C date -u '+%a %b %d %Y') $DEBFULLNAME <$DEBEMAIL> - %{version}-2\\
- A revision of the distribution's own.\\
" "$work/$case/rpm/odd-pair.spec"
built "odd-pair.spec beside the tarball, with Release: 2" rpm_build rpm/macros.debian -ba rpm/odd-pair.spec
version=${tarball##*/odd-pair-} version=${version%.tar.gz}
labelled "odd-pair.spec beside the tarball, with Release: 2" "$version" "$work/$case"/rpmbuild/RPMS/*/odd-pair-[0-9]*.rpm

# Fedora's snapshot layout, as its packaging guidelines give it, from the
# commit that the tarball was made from.
case=fedora-snapshot
mkdir -p "$work/$case/rpmbuild/SOURCES"
commit=$(git rev-parse HEAD)
git archive --prefix="odd-pair-$commit/" -o "$work/$case/rpmbuild/SOURCES/odd-pair-$commit.tar.gz" HEAD
git show HEAD:rpm/odd-pair.spec | sed -e "1i %global commit $commit" \
  -e "s/^Version:.*/Version:        $release^20990101git${commit:0:7}/" \
  -e 's/^Source0:.*/Source0:        %{name}-%{commit}.tar.gz/' -e 's/^%autosetup.*/%autosetup -n %{name}-%{commit}/' \
  -e '/^%changelog$/a * Fri Jan 01 2099 Fedora <fedora@distribution.invalid> - %{version}-1\
- A snapshot.\
' >"$work/$case/odd-pair.spec"
built "Fedora's snapshot layout, $release^20990101git${commit:0:7}" \
  rpm_build .ci/fedora.macros --undefine _unique_debug_srcs -ba odd-pair.spec
labelled "Fedora's snapshot layout" "$release^20990101git${commit:0:7}" "$work/$case"/rpmbuild/RPMS/*/odd-pair-[0-9]*.rpm
rpm -qpl "$work/$case"/rpmbuild/RPMS/*/odd-pair-debugsource-*.rpm | grep '/src/main\.cpp$' >/dev/null ||
  { echo "FAILED: Fedora's snapshot layout: -debugsource holds no src/main.cpp"; exit 1; }
echo "ok: Fedora's snapshot layout, without unique debug source folders: -debugsource holds src/main.cpp"
