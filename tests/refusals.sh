#!/usr/bin/env bash
# The SOURCE_DATE_EPOCH values that the configure must refuse, saying so:
# any that is not a whole number of seconds since 1970, whatever is built,
# and, with --windows, one that a .zip cannot hold, where the package is
# made. And where SOURCE_DATE_EPOCH is unset and git gives no commit time,
# the configure must say which time it took. It configures the project
# again, with the given arguments (the generator, the compiler, the
# toolchain of the build that runs it).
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

# git that cannot read the clone, as when another user owns it: here, one
# that looks for the repository where there is none.
rm -rf "$work/build"
if ! env -u SOURCE_DATE_EPOCH -u CFLAGS -u CXXFLAGS -u CPPFLAGS -u LDFLAGS GIT_DIR="$work/no-repository" \
  cmake -S "$source_dir" -B "$work/build" "$@" >"$work/stdout" 2>&1; then
  echo "FAILED: the configure failed where git gave no commit time:"
  cat "$work/stdout"
  failures=$((failures + 1))
elif [[ -e $source_dir/.git ]] && ! tr -s ' \n' ' ' <"$work/stdout" |
  grep -qE 'git gave no commit time for this clone \(status [^)]+\): the timestamps are the time of this configure'; then
  echo "FAILED: where git gave this clone no commit time, the configure did not say so"
  failures=$((failures + 1))
elif [[ ! -e $source_dir/.git ]] && ! tr -s ' \n' ' ' <"$work/stdout" |
  grep -qF 'this is not a git clone: the timestamps are the time of this configure'; then
  echo "FAILED: where git gave no commit time, the configure did not say which time it took"
  failures=$((failures + 1))
else
  echo "ok: where git gives no commit time, the configure says that it takes its own"
fi

if ((failures)); then
  echo "$failures case(s) failed"
  exit 1
fi
