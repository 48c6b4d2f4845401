#!/usr/bin/env bash
# The inputs that the configure must refuse, each in a copy of the source:
# it must stop with a message that says what is wrong, and make nothing.
#
#   refusals.sh SOURCE_DIR [cmake configure arguments...]
set -uo pipefail

source_dir=$1
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# refused NAME WANTED EDIT [VAR=VALUE...]: a fresh copy, EDIT run in it by
# bash, then a package configure, with SOURCE_DATE_EPOCH unset (as
# dpkg-buildpackage sets it) unless given; the configure must fail, printing
# WANTED (a fixed string) on stderr.
refused() {
  local name=$1 wanted=$2 edit=$3
  shift 3
  local copy=$work/source
  rm -rf "$copy" "$work/with space" && mkdir "$copy"
  cp -R "$source_dir"/{CMakeLists.txt,CHANGELOG.md,LICENSE,README.md,cmake,debian,doc,src} "$copy"
  (cd "$copy" && bash -c "$edit") || { echo "$name: the edit failed"; failures=$((failures + 1)); return; }
  local build=${BUILD_DIR:-$copy/build}
  if env -u SOURCE_DATE_EPOCH "$@" cmake -S "$copy" -B "$build" -DODD_PAIR_PACKAGE=ON "${cmake_arguments[@]}" \
    >/dev/null 2>"$work/stderr"; then
    echo "$name: the configure went through"
    failures=$((failures + 1))
  elif ! tr -s ' \n' ' ' <"$work/stderr" | grep -qF -- "$wanted"; then
    echo "$name: the configure failed without saying \"$wanted\":"
    cat "$work/stderr"
    failures=$((failures + 1))
  else
    echo "ok: $name"
  fi
}
cmake_arguments=("$@")

range="from 315532800 (1980-01-01, the earliest a zip can hold) to 2147483647 (2038-01-19, the latest an RPM can hold)"
for epoch in -1 abc 315532799 2147483648 0; do
  refused "SOURCE_DATE_EPOCH=$epoch" "SOURCE_DATE_EPOCH is \"$epoch\": the packages take SOURCE_DATE_EPOCH as a whole number of seconds $range" : \
    SOURCE_DATE_EPOCH="$epoch"
done
refused "a release date past the RPM's range" "gives 2208988800: the packages take SOURCE_DATE_EPOCH" \
  "sed -i 's/^## \([^ ]*\) ([0-9-]*)$/## \1 (2040-01-01)/' CHANGELOG.md &&
   sed -i '0,/^ -- /s/  [A-Z][a-z]*, .*/  Sun, 01 Jan 2040 00:00:00 +0000/' debian/changelog"
refused "a heading without its space" "not the line ##1.0.0 (" "sed -i 's/^## /##/' CHANGELOG.md"
refused "a heading with two spaces" "not the line" "sed -i 's/^## /##  /' CHANGELOG.md"
refused "an impossible date" "CHANGELOG.md, the newest entry: 2026-13-45 is not a date" \
  "sed -i 's/^\(## [^ ]*\) ([0-9-]*)$/\1 (2026-13-45)/' CHANGELOG.md"
refused "a leap day in a common year" "2027-02-29 is not a date" \
  "sed -i 's/^\(## [^ ]*\) ([0-9-]*)$/\1 (2027-02-29)/' CHANGELOG.md"
refused "debian/changelog's version" "The newest version of debian/changelog and project(VERSION) differ" \
  "sed -i '1s/(\([^)]*\))/(\1.1)/' debian/changelog"
refused "debian/changelog's date" "The dates of debian/changelog's and CHANGELOG.md's newest entries differ" \
  "sed -i '0,/^ -- /s/, [0-9][0-9] /, 01 /' debian/changelog"
refused "debian/control's short description" "debian/control's short description and project(DESCRIPTION) differ" \
  "sed -i 's/^Description: /Description: to /' debian/control"
refused "debian/copyright's licence" "The licence texts of debian/copyright and LICENSE differ" \
  "sed -i 's/free of charge/at no charge/' LICENSE"
if command -v rpmbuild >/dev/null; then
  BUILD_DIR="$work/with space" refused "a build directory with a space" \
    "has a space in its path, and rpmbuild cannot build there" :
else
  echo "skipped: a build directory with a space: no rpmbuild, which is what cannot build there"
fi

if ((failures)); then
  echo "$failures case(s) failed"
  exit 1
fi
