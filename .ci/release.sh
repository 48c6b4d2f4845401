#!/usr/bin/env bash
# Cuts the release VERSION from the clean clone at whose top it runs, today
# where the maintainer is:
# 1. writes its records: project(VERSION) in CMakeLists.txt; in
#    CHANGELOG.md, "## VERSION (DATE)" over the items under "## Unreleased";
#    a debian/changelog entry for VERSION-1, by dch; in rpm/odd-pair.spec,
#    Version, Release 1 and a %changelog entry holding CHANGELOG.md's items.
#    Each entry is in the name and address of debian/control's Maintainer,
#    and each record dated by the day that dch's entry names.
# 2. checks that they agree (.ci/release-records.sh), commits them and tags
#    the commit vVERSION: signed, where git has user.signingkey, else
#    annotated.
# 3. builds every artifact in a fresh clone of the tag (.ci/artifacts.sh)
#    and checks them as CI does (tests/packages.bats), then moves them to
#    build/releases/VERSION/, with SHA256SUMS beside them and, where git has
#    user.signingkey, its detached armoured signature by that key,
#    SHA256SUMS.asc. Its last line names that folder.
# It refuses, in one line and changing nothing, a tree that is not clean, a
# tag vVERSION that exists, a VERSION that does not rise above the last
# release's, and a CHANGELOG.md with no item under "## Unreleased". What
# the builds print goes to the log that it names.
#
#   .ci/release.sh VERSION
set -euo pipefail
(($# == 1)) || { echo "usage: release.sh VERSION" >&2; exit 2; }
version=$1
refuse() { echo "release.sh: $*" >&2; exit 1; }
[[ $version =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]] || refuse "\"$version\" is not a version MAJOR.MINOR.PATCH"
for tool in git cmake ninja dch dpkg-parsechangelog rpmspec bats; do
  command -v "$tool" >/dev/null || refuse "$tool is not installed; CONTRIBUTING.md says what a release needs"
done
[[ $(git rev-parse --show-toplevel 2>/dev/null) == "$PWD" ]] || refuse "$PWD is not the top of a git clone"
changed=$(git status --porcelain | sed "s/^ *//")
[[ -z $changed ]] || refuse "the tree is not clean; commit or put away first: ${changed//$'\n'/, }"
! git rev-parse -q --verify "refs/tags/v$version" >/dev/null || refuse "the tag v$version exists already"

work=$(mktemp -d "${TMPDIR:-/tmp}/odd-pair-release.XXXXXX")
trap 'rm -rf "$work"' EXIT
# project_version: project(VERSION), as CMake reads it, in a configure of
# the tree in a folder of its own.
project_version() {
  rm -rf "$work/configure"
  cmake -S . -B "$work/configure" -G Ninja >"$work/configure.log" 2>&1 ||
    { cat "$work/configure.log" >&2; refuse "the project does not configure"; }
  cmake -D BUILD_DIR="$work/configure" -P cmake/project-version.cmake
}
last=$(project_version)
dpkg --compare-versions "$version" gt "$last" || refuse "$version does not rise above the last release, $last"
# The items under "## Unreleased", up to the next heading, without blank
# lines, which in a %changelog would end the entry.
items=$(awk '/^## / { inside = ($0 == "## Unreleased"); next } inside && NF' CHANGELOG.md)
[[ $items == "- "* ]] || refuse "CHANGELOG.md has no item under \"## Unreleased\" to release"

maintainer=$(perl -MDpkg::Control::Info -e 'print Dpkg::Control::Info->new("debian/control")->get_source->{Maintainer}')
[[ $maintainer =~ ^(.+)' <'(.+)'>'$ ]] || refuse "debian/control's Maintainer, \"$maintainer\", is not NAME <ADDRESS>"
name=${BASH_REMATCH[1]} address=${BASH_REMATCH[2]}
key=$(git config user.signingkey || true)

# From here on the records change; a failure before the commit puts them back.
trap 'git checkout -q -- . && rm -rf "$work"' EXIT
DEBFULLNAME=$name DEBEMAIL=$address dch --newversion "$version-1" --distribution unstable "New upstream release."
# dch's entry dates every record: CHANGELOG.md by the day that it names,
# in its own offset; the %changelog entry by its time, in UTC, the one zone
# that rpm reads, so that the packages' timestamps (SOURCE_DATE_EPOCH) are
# that time, not noon UTC on a day that may be yet to come.
dated=$(dpkg-parsechangelog -S Date)
day=$(LC_ALL=C date -d "$(cut -d ' ' -f 2-4 <<<"$dated")" +%F)
rpm_date=$(LC_ALL=C date -u -d "$dated" '+%a %b %d %H:%M:%S UTC %Y')
sed -i "0,/^  VERSION $last\$/s//  VERSION $version/" CMakeLists.txt
sed -i "0,/^## Unreleased\$/s//## $version ($day)/" CHANGELOG.md
# Debian has no tool that edits an RPM spec file (Fedora's rpmdev-bumpspec
# is not packaged there), so this one is edited here.
entry="* $rpm_date $name <$address> - $version-1"$'\n'"${items//%/%%}"$'\n'
ENTRY=$entry awk '{ print } $0 == "%changelog" { print ENVIRON["ENTRY"] }' rpm/odd-pair.spec >"$work/odd-pair.spec"
sed -e "s/^Version:\( *\).*/Version:\1$version/" -e "s/^Release:\( *\).*/Release:\11%{?dist}/" \
  "$work/odd-pair.spec" >rpm/odd-pair.spec
bash .ci/release-records.sh . "$(project_version)" >"$work/records.log" ||
  { cat "$work/records.log" >&2; refuse "the records of $version disagree; nothing is committed"; }
git commit -q -am "odd-pair $version"
trap 'rm -rf "$work"' EXIT
if [[ -n $key ]]; then
  git tag -s -u "$key" -m "odd-pair $version" "v$version"
else
  git tag -a -m "odd-pair $version" "v$version"
fi
echo "committed $(git rev-parse --short HEAD) and tagged it v$version${key:+, signed by $key}"

# Every artifact, from a fresh clone of the tag alone, checked.
undo="to cut it again: git tag -d v$version && git reset --hard HEAD^"
log=$PWD/build/releases/$version.log
mkdir -p build/releases
rm -rf "build/releases/$version"
git -c advice.detachedHead=false clone -q --branch "v$version" . "$work/odd-pair"
echo "building every artifact of $version in a fresh clone of the tag; the builds' log: $log"
(cd "$work/odd-pair" && bash .ci/artifacts.sh "$work/rpmbuild" &&
  ODD_PAIR_PACKAGES=build/artifacts ODD_PAIR_VERSION=$version ODD_PAIR_NO_SKIPS=1 bats tests/packages.bats) \
  >"$log" 2>&1 || { tail -30 "$log" >&2; refuse "the artifacts of v$version failed their build or checks; $undo"; }
mv "$work/odd-pair/build/artifacts" "build/releases/$version"
cd "build/releases/$version"
find . -type f -printf '%P\n' | LC_ALL=C sort | xargs -d '\n' sha256sum >"$work/SHA256SUMS"
mv "$work/SHA256SUMS" .
if [[ -n $key ]]; then
  gpg --batch --yes --armor --detach-sign --local-user "$key" --output SHA256SUMS.asc SHA256SUMS
fi
echo "the release's files, their checksums in SHA256SUMS${key:+, signed in SHA256SUMS.asc}:"
pwd
