#!/usr/bin/env bash
# The SOURCE_DATE_EPOCH values that the archives cannot hold: the package
# configure must stop, saying so. The .zip's range is tried where MinGW-w64
# is installed.
#
#   refusals.sh SOURCE_DIR [cmake configure arguments...]
set -uo pipefail

source_dir=$1
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# refused EPOCH WANTED [cmake configure arguments...]: the configure must
# fail, printing WANTED (a fixed string).
refused() {
  local epoch=$1 wanted=$2
  shift 2
  rm -rf "$work/build"
  # Without the compiler flags that dpkg-buildpackage exports, which are the
  # host's and not MinGW-w64's.
  if env -u CFLAGS -u CXXFLAGS -u CPPFLAGS -u LDFLAGS SOURCE_DATE_EPOCH="$epoch" cmake -S "$source_dir" -B "$work/build" -DODD_PAIR_PACKAGE=ON "$@" \
    >/dev/null 2>"$work/stderr"; then
    echo "SOURCE_DATE_EPOCH=$epoch: the configure went through"
    failures=$((failures + 1))
  elif ! tr -s ' \n' ' ' <"$work/stderr" | grep -qF -- "$wanted"; then
    echo "SOURCE_DATE_EPOCH=$epoch: the configure failed without saying why:"
    cat "$work/stderr"
    failures=$((failures + 1))
  else
    echo "ok: SOURCE_DATE_EPOCH=$epoch refused"
  fi
}

# CMake itself refuses what is not an integer, where it dates the manual page.
for epoch in abc 1.5; do
  refused "$epoch" "Cannot parse SOURCE_DATE_EPOCH as integer" "$@"
done
ours() { echo "SOURCE_DATE_EPOCH is \"$1\": the archives take a whole number of seconds"; }
refused -1 "$(ours -1)" "$@"
if command -v x86_64-w64-mingw32-g++-posix >/dev/null; then
  for epoch in abc 315532799 4354819200; do
    refused "$epoch" "$(ours "$epoch")" --toolchain "$source_dir/cmake/toolchains/mingw64.cmake"
  done
else
  echo "skipped: the .zip's range: no MinGW-w64 here"
fi

if ((failures)); then
  echo "$failures case(s) failed"
  exit 1
fi
