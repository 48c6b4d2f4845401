#!/usr/bin/env bash
# Runs the built odd-pair binary as a process and checks its bytes on stdout
# and stderr and its exit status, whatever its arguments and stdin hold, and
# when its stdout cannot be written.
set -u

binary=${1:?usage: cli.sh path/to/odd-pair}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

printf '5\n9\n' >"$work/expected-stdout"
printf 'some\ninput the program must not read\n' >"$work/stdin-data"
failures=0

# check NAME STATUS STDOUT-FILE STDERR-FILE: compares the last run's results.
check() {
  local name=$1 want_status=$2 want_stdout=$3 want_stderr=$4
  local ok=1
  [[ $status -eq $want_status ]] || { echo "$name: status $status, want $want_status"; ok=0; }
  cmp -s "$work/stdout" "$want_stdout" || { echo "$name: stdout differs:"; od -c "$work/stdout"; ok=0; }
  cmp -s "$work/stderr" "$want_stderr" || { echo "$name: stderr differs:"; cat "$work/stderr"; ok=0; }
  if ((ok)); then echo "ok: $name"; else failures=$((failures + 1)); fi
}

run_ok() {
  local name=$1
  shift
  status=0
  "$@" >"$work/stdout" 2>"$work/stderr" || status=$?
  check "$name" 0 "$work/expected-stdout" /dev/null
}

run_ok "no arguments" "$binary"
run_ok "with arguments" "$binary" --help -x 42 ''
run_ok "stdin closed" "$binary" <&-
run_ok "stdin holding a file" "$binary" <"$work/stdin-data"
run_ok "stdin holding a pipe" "$binary" < <(cat "$work/stdin-data")

: >"$work/stdout"
status=0
"$binary" >/dev/full 2>"$work/stderr" || status=$?
printf 'odd-pair: write error: No space left on device\n' >"$work/want-stderr"
check "stdout full" 1 "$work/stdout" "$work/want-stderr"

status=0
"$binary" >&- 2>"$work/stderr" || status=$?
printf 'odd-pair: write error: Bad file descriptor\n' >"$work/want-stderr"
check "stdout closed" 1 "$work/stdout" "$work/want-stderr"

if ((failures)); then
  echo "$failures case(s) failed"
  exit 1
fi
