#!/usr/bin/env bash
# The SOURCE_DATE_EPOCH values that the configure must refuse, saying so:
# any that is not a whole number of seconds since 1970, whatever is built,
# and, with --windows, one that a .zip cannot hold, where the package is
# made. It configures the project again, with the given arguments (the
# generator, the compiler, the toolchain of the build that runs it).
#
#   refusals.sh [--windows] SOURCE_DIR [cmake configure arguments...]
set -uo pipefail

windows=0
[[ ${1-} == --windows ]] && windows=1 && shift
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
  # Without the compiler flags that dpkg-buildpackage and rpmbuild export,
  # which are the host's and not a cross compiler's.
  if env -u CFLAGS -u CXXFLAGS -u CPPFLAGS -u LDFLAGS SOURCE_DATE_EPOCH="$epoch" \
    cmake -S "$source_dir" -B "$work/build" "$@" >/dev/null 2>"$work/stderr"; then
    echo "FAILED: SOURCE_DATE_EPOCH=\"$epoch\": the configure went through"
    failures=$((failures + 1))
  elif ! tr -s ' \n' ' ' <"$work/stderr" | grep -qF -- "$wanted"; then
    echo "FAILED: SOURCE_DATE_EPOCH=\"$epoch\": the configure failed without saying why:"
    cat "$work/stderr"
    failures=$((failures + 1))
  else
    echo "ok: SOURCE_DATE_EPOCH=\"$epoch\" refused"
  fi
}

for epoch in abc 1.5 -1 ''; do
  refused "$epoch" "SOURCE_DATE_EPOCH is \"$epoch\", not a whole number of seconds since 1970" "$@"
done
if ((windows)); then
  for epoch in 315532799 4354819200; do
    refused "$epoch" "SOURCE_DATE_EPOCH is $epoch: a .zip holds times from 315532800" \
      -DODD_PAIR_PACKAGE=ON "$@"
  done
fi

if ((failures)); then
  echo "$failures case(s) failed"
  exit 1
fi
