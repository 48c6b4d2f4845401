#!/usr/bin/env bats
# The built odd-pair as a process: its stdout, stderr and exit status,
# whatever its arguments, environment and stdin hold, when its stdout cannot
# be written or closed, and when nobody reads it any more.
#
#   ODD_PAIR='path/to/odd-pair' bats tests/cli.bats
#
# ODD_PAIR is the command that runs the program, as shell words: an
# emulator's command before it, if any. What it must print is what README.md
# shows for "$ odd-pair", unless ODD_PAIR_EXPECT gives the two values. Where
# ODD_PAIR_WINDOWS=1 the program's lines end in CR LF and there is no
# SIGPIPE. A case that needs what the host lacks (strace, say) is skipped,
# saying "needs what the host lacks: ", and its name ends with that tool;
# where ODD_PAIR_NO_SKIPS=1, as in the project's CI, it fails instead. A
# case that does not apply to the program (under an emulator, say) is
# skipped too, but fails where ODD_PAIR_EVERY_CASE=1 says that every case
# applies.

# Each @test runs in a subshell of its own, so what one sets is its own.
# shellcheck disable=SC2030,SC2031

bats_require_minimum_version 1.5.0

setup_file() {
  [[ -n ${ODD_PAIR-} ]] || { echo "ODD_PAIR names no program to test" >&2; return 1; }
  if [[ -z ${ODD_PAIR_EXPECT-} ]]; then
    ODD_PAIR_EXPECT=$(bash "$BATS_TEST_DIRNAME/examples.sh" output odd-pair "$BATS_TEST_DIRNAME/../README.md")
  fi
  export ODD_PAIR_EXPECT
}

setup() {
  # The tools' messages, readelf's among them, are read in the C locale.
  export LC_ALL=C
  eval "program=($ODD_PAIR)"
  eol=$'\n'
  [[ ${ODD_PAIR_WINDOWS-} == 1 ]] && eol=$'\r\n'
  read -r -d '' first second <<<"$ODD_PAIR_EXPECT" || true
  want="$first$eol$second$eol"
  out=$BATS_TEST_TMPDIR/stdout err=$BATS_TEST_TMPDIR/stderr
  : >"$out"
}

# odd_pair: the program, its stdout and stderr in files, for expect.
odd_pair() { "${program[@]}" >"$out" 2>"$err"; }

# expect STDOUT STDERR: what the program last wrote, byte for byte.
expect() {
  local wrong=0
  cmp -s "$out" <(printf '%s' "$1") || { echo "stdout $(od -c "$out"), want $(printf '%s' "$1" | od -c)"; wrong=1; }
  cmp -s "$err" <(printf '%s' "$2") || { echo "stderr $(od -c "$err"), want $(printf '%s' "$2" | od -c)"; wrong=1; }
  return "$wrong"
}

# host_lacks WHY: the case needs what this host does not have. The skip's
# words are what ctest's test tells a skip of this kind by.
host_lacks() {
  [[ ${ODD_PAIR_NO_SKIPS-} == 1 ]] && { echo "$1; ODD_PAIR_NO_SKIPS=1 asks for every case"; return 1; }
  skip "needs what the host lacks: $1"
}

# cannot_apply WHY: the case does not apply to this program, for its
# platform or the way it is run.
cannot_apply() {
  [[ ${ODD_PAIR_EVERY_CASE-} == 1 ]] && { echo "$1, though ODD_PAIR_EVERY_CASE=1 says every case applies"; return 1; }
  skip "$1"
}

@test "no arguments" {
  run -0 odd_pair
  expect "$want" ''
}

@test "with arguments" {
  program+=(--help -x 42 '')
  run -0 odd_pair
  expect "$want" ''
}

@test "environment empty" {
  program=(env -i "${program[@]}")
  run -0 odd_pair
  expect "$want" ''
}

@test "environment of another locale and time zone" {
  program=(env LC_ALL=de_DE.UTF-8 LANG=ar_EG.UTF-8 TZ=Pacific/Auckland POSIXLY_CORRECT=1 "${program[@]}")
  run -0 odd_pair
  expect "$want" ''
}

@test "stdin closed" {
  run -0 odd_pair <&-
  expect "$want" ''
}

@test "stdin holding a file" {
  printf 'some\ninput the program must not read\n' >"$BATS_TEST_TMPDIR/stdin"
  run -0 odd_pair <"$BATS_TEST_TMPDIR/stdin"
  expect "$want" ''
}

@test "stdin holding a pipe" {
  from_a_pipe() { printf 'some\ninput the program must not read\n' | odd_pair; }
  run -0 from_a_pipe
  expect "$want" ''
}

@test "stdout full" {
  [[ -c /dev/full ]] || host_lacks "there is no /dev/full"
  full() { "${program[@]}" >/dev/full 2>"$err"; }
  run -1 full
  expect '' "odd-pair: write error: No space left on device$eol"
}

@test "stdout closed" {
  closed() { "${program[@]}" >&- 2>"$err"; }
  run -1 closed
  expect '' "odd-pair: write error: Bad file descriptor$eol"
}

# can_trace: strace can trace the program here. It traces the process it
# starts, so not a program under an emulator.
can_trace() {
  if [[ ${ODD_PAIR_WINDOWS-} == 1 || ${#program[@]} -gt 1 ]]; then
    cannot_apply "strace reaches only a program of the host's own kind, run directly"
  elif ! command -v strace >/dev/null; then
    host_lacks "strace is not installed (Debian's package strace)"
  elif ! strace -qq -o /dev/null true 2>/dev/null; then
    host_lacks "strace cannot trace here"
  fi
}
# traced STRACE_ARGS...: odd_pair under strace, with its fault injection, or
# -o FILE for its trace. LeakSanitizer, in a sanitized build, stops the world
# by tracing the program itself, which it cannot under strace.
traced() {
  program=(env "ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" strace -qq -o /dev/null "$@" "${program[@]}")
  odd_pair
}

# The first write fails once, with EIO, and a later one would succeed: the
# program must stop there, print no second line, and report the first
# failure's reason. strace fails that write(2) alone, under stdio.
@test "first write fails once, by strace" {
  can_trace
  run -1 traced -e trace=write -e inject=write:error=EIO:when=1
  expect '' "odd-pair: write error: Input/output error$eol"
}

# Both lines are written, and only the close of stdout fails, as on a file
# system that reports a lost write at close. strace fails that close(2)
# alone: the loader and the runtime close files of their own before it, so
# a first run counts them.
@test "stdout fails to close, by strace" {
  can_trace
  (traced -o "$BATS_TEST_TMPDIR/closes" -e trace=close)
  stdout_close=$(grep -n '^close(1)' "$BATS_TEST_TMPDIR/closes" | cut -d: -f1)
  [[ -n $stdout_close ]] || { echo "the program never closes stdout"; return 1; }
  run -1 traced -e trace=close -e inject=close:error=EIO:when="$stdout_close"
  expect "$want" "odd-pair: write error: Input/output error$eol"
}

# stdout full, and the one write of the diagnostic fails too: the status
# alone reports the failure, and no piece of the message comes out later.
@test "stderr fails too, by strace" {
  can_trace
  out=/dev/full
  run -1 traced -e trace=write -e inject=write:error=EIO:when=2
  out=$BATS_TEST_TMPDIR/stdout
  expect '' ''
}

# Only the second line fails: the file may grow by the first line's bytes
# alone, counted from what the program prints, so that this case is about
# the partial write and not the values. SIGXFSZ is ignored, so the write
# fails rather than killing the program, and stderr is a pipe, which the
# limit does not touch.
@test "second line too large for the file, by prlimit" {
  [[ ${ODD_PAIR_WINDOWS-} == 1 ]] && cannot_apply "Windows has no file size limit"
  command -v prlimit >/dev/null || host_lacks "prlimit is not installed (Debian's package util-linux)"
  limited() {
    (trap '' XFSZ && exec prlimit --fsize=$((${#first} + 1)) "${program[@]}") 2>&1 >"$out" | cat >"$err"
    return "${PIPESTATUS[0]}"
  }
  run -1 limited
  expect "$first$eol" "odd-pair: write error: File too large$eol"
}

# With stdout line-buffered, the C library writes each line out within fwrite
# itself, and on failure drops what it held: the later fflush has nothing left
# to fail on, so only what fwrite returns tells. stdbuf sets the buffering by
# preloading a library, which reaches only a dynamically linked program of
# the host's own kind, run directly.
@test "stdout line-buffered and full, by stdbuf" {
  [[ ${ODD_PAIR_WINDOWS-} == 1 ]] && cannot_apply "stdbuf cannot reach a Windows program"
  ((${#program[@]} == 1)) || cannot_apply "stdbuf cannot reach a program run under an emulator"
  command -v readelf >/dev/null || host_lacks "readelf is not installed (Debian's package binutils)"
  readelf -l "${program[0]}" | grep -q 'program interpreter' ||
    cannot_apply "stdbuf cannot reach a statically linked program"
  machine() { readelf -h "$1" | sed -n 's/^ *Machine: *//p'; }
  [[ $(machine "${program[0]}") == "$(machine "$(command -v stdbuf)")" ]] ||
    cannot_apply "stdbuf preloads a library for $(machine "$(command -v stdbuf)"), which the loader does not load into a program for $(machine "${program[0]}")"
  line_buffered() { stdbuf -oL "${program[@]}" >/dev/full 2>"$err"; }
  run -1 line_buffered
  expect '' "odd-pair: write error: No space left on device$eol"
}

# A pipe whose reader has already gone, on fd 4: a FIFO opened for reading
# and writing on fd 3, then for writing on fd 4, then fd 3 closed. Nothing
# waits on timing: the first write finds no reader.
to_a_pipe_without_reader() {
  mkfifo "$BATS_TEST_TMPDIR/fifo"
  # shellcheck disable=SC2094 # the FIFO is opened for reading and writing on purpose, as above
  exec 3<>"$BATS_TEST_TMPDIR/fifo" 4>"$BATS_TEST_TMPDIR/fifo" 3<&-
  "$@" >&4 2>"$err"
  local status=$?
  exec 4>&-
  return "$status"
}

@test "reader gone" {
  run to_a_pipe_without_reader "${program[@]}"
  if [[ ${ODD_PAIR_WINDOWS-} == 1 ]]; then
    # No signal: the write fails, for whatever reason the C runtime gives
    # (Wine's is "Invalid argument"). Wanted: one line of the diagnostic's
    # shape.
    ((status == 1))
    grep -qx $'odd-pair: write error: [^\r]\\+\r' "$err"
    (($(wc -l <"$err") == 1))
  else
    ((status == 128 + 13))  # killed by SIGPIPE
    expect '' ''
  fi
}

@test "reader gone, SIGPIPE ignored" {
  [[ ${ODD_PAIR_WINDOWS-} == 1 ]] && cannot_apply "Windows has no SIGPIPE"
  ignoring_sigpipe() { (trap '' PIPE && exec "$@"); }
  run -1 to_a_pipe_without_reader ignoring_sigpipe "${program[@]}"
  expect '' "odd-pair: write error: Broken pipe$eol"
}
