#!/usr/bin/env bash
# Runs the built odd-pair binary as a process and checks its bytes on stdout
# and stderr and its exit status: whatever its arguments and stdin hold, when
# its stdout cannot be written, and when nobody reads it any more.
#
#   cli.sh [--windows] [emulator and its arguments...] path/to/odd-pair
#
# What the program must print is what the README shows it printing, in its
# example "$ odd-pair" (this checkout's README.md).
#
# --windows: text streams end each line with a carriage return and a line
# feed, on stdout and stderr alike, and there is no SIGPIPE: a write to a pipe
# that nobody reads fails like any other write.
set -u

here=$(dirname "$0")
usage="usage: cli.sh [--windows] [emulator...] path/to/odd-pair"
eol='\n'
windows=0
while (($#)); do
  case $1 in
    --windows) eol='\r\n' windows=1 && shift ;;
    *) break ;;
  esac
done
(($#)) || { echo "$usage" >&2; exit 2; }
program=("$@")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

expected=$(bash "$here/examples.sh" output odd-pair "$here/../README.md") || exit 2
first_value=${expected%%$'\n'*}
lines="${expected//$'\n'/$eol}${eol}"

printf 'some\ninput the program must not read\n' >"$work/stdin-data"
failures=0
status=0
: >"$work/stdout"

# expect NAME STATUS STDOUT STDERR: compares the last run (its status in
# $status, what it wrote in $work/stdout and $work/stderr) with what is
# wanted, then clears all three for the next run.
expect() {
  local name=$1 ok=1
  printf '%b' "$3" >"$work/want-stdout"
  printf '%b' "$4" >"$work/want-stderr"
  [[ $status -eq $2 ]] || { echo "$name: status $status, want $2"; ok=0; }
  cmp -s "$work/stdout" "$work/want-stdout" || { echo "$name: stdout differs:"; od -c "$work/stdout"; ok=0; }
  cmp -s "$work/stderr" "$work/want-stderr" || { echo "$name: stderr differs:"; od -c "$work/stderr"; ok=0; }
  if ((ok)); then echo "ok: $name"; else failures=$((failures + 1)); fi
  status=0
  : >"$work/stdout"
  : >"$work/stderr"
}

skip() { echo "skipped: $1: $2"; }

# run_ok NAME ARGS...: the program prints its two lines and succeeds.
run_ok() {
  local name=$1
  shift
  "${program[@]}" "$@" >"$work/stdout" 2>"$work/stderr" || status=$?
  expect "$name" 0 "$lines" ''
}

run_ok "no arguments"
run_ok "with arguments" --help -x 42 ''
run_ok "stdin closed" <&-
run_ok "stdin holding a file" <"$work/stdin-data"
run_ok "stdin holding a pipe" < <(cat "$work/stdin-data")

"${program[@]}" >/dev/full 2>"$work/stderr" || status=$?
expect "stdout full" 1 '' "odd-pair: write error: No space left on device$eol"

"${program[@]}" >&- 2>"$work/stderr" || status=$?
expect "stdout closed" 1 '' "odd-pair: write error: Bad file descriptor$eol"

# The first write fails once, with EIO, and a later one would succeed: the
# program must stop there, print no second line, and report the first
# failure's reason. strace's fault injection fails that write(2) alone, under
# the C library's stdio; it traces the process it starts, so not a program
# under an emulator.
this_case="first write fails once"
if ((windows || ${#program[@]} > 1)); then
  skip "$this_case" "strace reaches only a program of the host's own kind, run directly"
elif ! strace -qq -o /dev/null true 2>/dev/null; then
  skip "$this_case" "strace is not installed here, or cannot trace"
else
  # LeakSanitizer, in a sanitized build, stops the world by tracing the
  # program itself, which it cannot under strace.
  ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 \
    strace -qq -o /dev/null -e trace=write -e inject=write:error=EIO:when=1 "${program[@]}" \
    >"$work/stdout" 2>"$work/stderr" || status=$?
  expect "$this_case" 1 '' "odd-pair: write error: Input/output error$eol"
fi

# Only the second line fails: the file may grow by the first line's bytes
# alone. SIGXFSZ is ignored, so the write fails rather than killing the
# program, and stderr is a pipe, which the limit does not touch.
this_case="second line too large for the file"
if ((windows)); then
  skip "$this_case" "Windows has no file size limit"
else
  (trap '' XFSZ && exec prlimit --fsize=$((${#first_value} + 1)) "${program[@]}") \
    2>&1 >"$work/stdout" | cat >"$work/stderr"
  status=${PIPESTATUS[0]}
  expect "$this_case" 1 "$first_value$eol" "odd-pair: write error: File too large$eol"
fi

# With stdout line-buffered, the C library writes each line out within fwrite
# itself, and on failure drops what it held: the later fflush has nothing left
# to fail on, so only what fwrite returns tells. stdbuf sets the buffering by
# preloading a library, which reaches only a dynamically linked program of
# the host's own kind, run directly.
this_case="stdout line-buffered and full"
elf_machine() { readelf -h "$1" 2>/dev/null | sed -n 's/^ *Machine: *//p'; }
if ((windows)); then
  skip "$this_case" "stdbuf cannot reach a Windows program"
elif ((${#program[@]} > 1)); then
  skip "$this_case" "stdbuf cannot reach a program run under an emulator"
elif ! readelf -l "${program[0]}" 2>/dev/null | grep -q 'program interpreter'; then
  skip "$this_case" "stdbuf cannot reach a statically linked program"
elif [[ $(elf_machine "${program[0]}") != "$(elf_machine "$(command -v stdbuf)")" ]]; then
  skip "$this_case" "stdbuf's library is not of the program's machine"
else
  stdbuf -oL "${program[@]}" >/dev/full 2>"$work/stderr" || status=$?
  expect "$this_case" 1 '' "odd-pair: write error: No space left on device$eol"
fi

# A pipe whose reader has already gone: a FIFO opened for reading and writing
# on fd 3, then for writing on fd 4, then fd 3 closed. Nothing waits on
# timing: the first write finds no reader.
mkfifo "$work/fifo"
exec 3<>"$work/fifo" 4>"$work/fifo" 3<&-

"${program[@]}" >&4 2>"$work/stderr" || status=$?
if ((windows)); then
  # No signal: the write fails, for whatever reason the C runtime gives (Wine's
  # is "Invalid argument"). Wanted: one line of the diagnostic's shape.
  reason=$(sed -n '1s/^odd-pair: write error: \([^\r]\{1,\}\)\r$/\1/p' "$work/stderr")
  expect "reader gone" 1 '' "odd-pair: write error: ${reason:-(a reason)}$eol"
else
  expect "reader gone: killed by SIGPIPE" $((128 + 13)) '' ''

  (trap '' PIPE && exec "${program[@]}") >&4 2>"$work/stderr" || status=$?
  expect "reader gone, SIGPIPE ignored" 1 '' "odd-pair: write error: Broken pipe$eol"
fi
exec 4>&-

if ((failures)); then
  echo "$failures case(s) failed"
  exit 1
fi
