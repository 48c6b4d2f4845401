#!/usr/bin/env bash
# The last release's records agree: its version and date, as each file that
# keeps them says, read by its own format's reader: CMake's version (given),
# debian/changelog (dpkg-parsechangelog), rpm/odd-pair.spec (rpmspec) and
# CHANGELOG.md's newest heading, "## VERSION (YYYY-MM-DD)", below any
# "## Unreleased". Any two that differ are named, with both values. The
# project's CI runs it, and so does a release (CONTRIBUTING.md); a package's
# build does not, so that a distribution's own revision or snapshot builds.
#
#   .ci/release-records.sh SOURCE_DIR CMAKE_VERSION
set -uo pipefail
export LC_ALL=C

top=$1
debian=(dpkg-parsechangelog -l "$top/debian/changelog")
rpm_spec=(rpmspec -q --srpm "$top/rpm/odd-pair.spec")
heading=$(grep -v -x '## Unreleased' "$top/CHANGELOG.md" | grep -m1 '^## ')
[[ $heading =~ ^'## '([^ ]+)' ('([0-9]{4}-[0-9]{2}-[0-9]{2})')'$ ]] ||
  { echo "CHANGELOG.md: its newest heading reads \"$heading\", not \"## VERSION (YYYY-MM-DD)\""; exit 1; }

# The versions without Debian's revision, -1; the dates as YYYY-MM-DD, each
# the day that its record names, in the time zone where it was written: a
# debian/changelog entry's date as it stands, in its own offset from UTC;
# the %changelog entry's time, which rpm reads in UTC (a day alone, as noon
# UTC on it), in that same offset. So the records agree wherever and
# whenever the release is cut.
debian_date=$("${debian[@]}" -S Date)
offset=${debian_date##* }
offset=$((${offset:0:1}1 * (10#${offset:1:2} * 3600 + 10#${offset:3:2} * 60)))
rpm_time=$("${rpm_spec[@]}" --qf '%{CHANGELOGTIME}')
versions=(
  "CMakeLists.txt=$2"
  "debian/changelog=$(debian_version=$("${debian[@]}" -S Version) && echo "${debian_version%-*}")"
  "rpm/odd-pair.spec=$("${rpm_spec[@]}" --qf '%{VERSION}')"
  "CHANGELOG.md=${BASH_REMATCH[1]}")
dates=(
  "debian/changelog=$(date -d "$(cut -d ' ' -f 2-4 <<<"$debian_date")" +%F)"
  "rpm/odd-pair.spec=$(date -u -d "@$((rpm_time + offset))" +%F)"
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
