#!/usr/bin/env bash
# The version and the newest release date, as each file that keeps them says,
# read by its own format's reader: CMake's version (given), debian/changelog
# (dpkg-parsechangelog), rpm/odd-pair.spec (rpmspec) and CHANGELOG.md's newest
# heading, "## VERSION (YYYY-MM-DD)", below any "## Unreleased". Any two that
# differ are named, with both values.
#
#   release_facts.sh SOURCE_DIR CMAKE_VERSION
#
# Without dpkg-parsechangelog (dpkg-dev) or rpmspec (rpm) it is skipped, with
# status 77 (ctest's "Skipped"), as in a package's build, which needs neither;
# where ODD_PAIR_NO_SKIPS=1, as in the project's CI, it fails instead.
set -uo pipefail
export LC_ALL=C

for tool in dpkg-parsechangelog rpmspec; do
  command -v "$tool" >/dev/null && continue
  why="$tool is not installed (Debian's packages dpkg-dev and rpm have the two readers)"
  [[ ${ODD_PAIR_NO_SKIPS-} == 1 ]] && { echo "FAILED: $why; ODD_PAIR_NO_SKIPS=1 asks for every test"; exit 1; }
  echo "skipped: $why"
  exit 77
done

top=$1
debian=(dpkg-parsechangelog -l "$top/debian/changelog")
rpm_spec=(rpmspec -q --srpm "$top/rpm/odd-pair.spec")
heading=$(grep -v -x '## Unreleased' "$top/CHANGELOG.md" | grep -m1 '^## ')
[[ $heading =~ ^'## '([^ ]+)' ('([0-9]{4}-[0-9]{2}-[0-9]{2})')'$ ]] ||
  { echo "CHANGELOG.md: its newest heading reads \"$heading\", not \"## VERSION (YYYY-MM-DD)\""; exit 1; }

# The versions without Debian's revision, -1; the dates as YYYY-MM-DD in
# UTC, from each reader's own form of them.
versions=(
  "CMakeLists.txt=$2"
  "debian/changelog=$(debian_version=$("${debian[@]}" -S Version) && echo "${debian_version%-*}")"
  "rpm/odd-pair.spec=$("${rpm_spec[@]}" --qf '%{VERSION}')"
  "CHANGELOG.md=${BASH_REMATCH[1]}")
dates=(
  "debian/changelog=$(date -u -d "@$("${debian[@]}" -S Timestamp)" +%F)"
  "rpm/odd-pair.spec=$(date -u -d "@$("${rpm_spec[@]}" --qf '%{CHANGELOGTIME}')" +%F)"
  "CHANGELOG.md=${BASH_REMATCH[2]}")

failures=0
# agree WHAT FILE=VALUE...: each against the first.
agree() {
  local what=$1 first=$2 other
  shift 2
  for other in "$@"; do
    if [[ ${other#*=} == "${first#*=}" ]]; then
      echo "ok: $what: ${other%%=*} and ${first%%=*} both say ${first#*=}"
    else
      echo "FAILED: $what: ${other%%=*} says ${other#*=}, ${first%%=*} says ${first#*=}"
      failures=$((failures + 1))
    fi
  done
}
agree "the version" "${versions[@]}"
agree "the newest release date" "${dates[@]}"
((failures == 0))
