#!/usr/bin/env bash
# Runs the built odd-pair as a process and checks its stdout, stderr and exit
# status: whatever its arguments, environment and stdin hold, when its stdout
# cannot be written or closed, and when nobody reads it any more. Each case is
# a ctest test (--list, --case); the options are in the usage line below.
#
# A case that needs what the host lacks (strace, say) is skipped, with status
# 77, and its name ends with that tool; where ODD_PAIR_NO_SKIPS=1, as in the
# project's CI, it fails instead. A case that does not apply to the program
# (under an emulator, say) is skipped too, but fails under --every-case.
set -u
# The tools' messages, readelf's among them, are read in the C locale.
export LC_ALL=C

here=$(dirname "$0")
usage="usage: cli.sh [--windows] [--every-case] [--expect FIRST SECOND] [--case NAME] [emulator...] path/to/odd-pair | cli.sh --list"
eol='\n'
windows=0 every_case=0 listing=0 only='' expected=''
while (($#)); do
  case $1 in
    --windows) eol='\r\n' windows=1 && shift ;;  # CR LF line ends, and no SIGPIPE
    --every-case) every_case=1 && shift ;;
    --list) listing=1 && shift ;;
    --case) (($# >= 2)) || { echo "$usage" >&2; exit 2; }; only=$2 && shift 2 ;;
    --expect)  # else what the README shows
      (($# >= 3)) || { echo "$usage" >&2; exit 2; }
      expected="$2"$'\n'"$3" source="the two values given by --expect" && shift 3 ;;
    *) break ;;
  esac
done
if ((!listing)); then
  (($#)) || { echo "$usage" >&2; exit 2; }
  program=("$@")
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  if [[ -z $expected ]]; then
    expected=$(bash "$here/examples.sh" output odd-pair "$here/../README.md") || exit 2
    source="what README.md shows in its first example \"\$ odd-pair\""
  fi
  lines="${expected//$'\n'/$eol}${eol}"
  printf 'some\ninput the program must not read\n' >"$work/stdin-data"
fi

passed=0 skipped=0 failed=0 matched=0
verdict=''

# begin NAME: whether the case NAME runs now; with --list, it prints the name
# instead. It clears what the last run left.
begin() {
  if ((listing)); then echo "$1"; return 1; fi
  [[ -z $only || $only == "$1" ]] || return 1
  name=$1 verdict='' status=0 matched=1
  : >"$work/stdout"
  : >"$work/stderr"
}

pass_case() { echo "ok: $name"; verdict=pass; passed=$((passed + 1)); }
fail_case() { echo "FAILED: $name: $1"; verdict=fail; failed=$((failed + 1)); }
skip_case() { echo "skipped: $name: $1"; verdict=skip; skipped=$((skipped + 1)); }

# host_lacks WHY: the case needs what this host does not have.
host_lacks() {
  if [[ ${ODD_PAIR_NO_SKIPS-} == 1 ]]; then fail_case "$1; ODD_PAIR_NO_SKIPS=1 asks for every case"; else skip_case "$1"; fi
  return 1
}

# cannot_apply WHY: the case does not apply to this program, for its platform
# or the way it is run.
cannot_apply() {
  if ((every_case)); then fail_case "$1, though --every-case says that every case applies"; else skip_case "$1"; fi
  return 1
}

# shown FILE: its bytes, quoted as bash would write them.
shown() {
  local text
  text=$(cat "$1" && echo .)
  printf '%q' "${text%.}"
}

# expect STATUS STDOUT STDERR: the last run (its status in $status, what it
# wrote in $work/stdout and $work/stderr) against what is wanted.
expect() {
  local problems=()
  printf '%b' "$2" >"$work/want-stdout"
  printf '%b' "$3" >"$work/want-stderr"
  ((status == $1)) || problems+=("status $status, want $1")
  if ! cmp -s "$work/stdout" "$work/want-stdout"; then
    local want_from=''
    [[ $2 == "$lines" ]] && want_from=", $source"
    problems+=("stdout $(shown "$work/stdout"), want $(shown "$work/want-stdout")$want_from")
  fi
  cmp -s "$work/stderr" "$work/want-stderr" ||
    problems+=("stderr $(shown "$work/stderr"), want $(shown "$work/want-stderr")")
  if ((${#problems[@]})); then
    local IFS=';'
    fail_case "${problems[*]}"
  else
    pass_case
  fi
}

# run_ok ARGS...: the program prints its two lines and succeeds.
run_ok() {
  "${program[@]}" "$@" >"$work/stdout" 2>"$work/stderr" || status=$?
  expect 0 "$lines" ''
}

if begin "no arguments"; then run_ok; fi
if begin "with arguments"; then run_ok --help -x 42 ''; fi
# run_ok_in ENV...: run_ok, in the environment that env(1) makes of ENV.
run_ok_in() {
  local program=(env "$@" "${program[@]}")
  run_ok
}
if begin "environment empty"; then run_ok_in -i; fi
if begin "environment of another locale and time zone"; then
  run_ok_in LC_ALL=de_DE.UTF-8 LANG=ar_EG.UTF-8 TZ=Pacific/Auckland POSIXLY_CORRECT=1
fi
if begin "stdin closed"; then run_ok <&-; fi
if begin "stdin holding a file"; then run_ok <"$work/stdin-data"; fi
if begin "stdin holding a pipe"; then
  cat "$work/stdin-data" | "${program[@]}" >"$work/stdout" 2>"$work/stderr"
  status=${PIPESTATUS[1]}
  expect 0 "$lines" ''
fi

if begin "stdout full"; then
  if [[ -c /dev/full ]] || host_lacks "there is no /dev/full"; then
    "${program[@]}" >/dev/full 2>"$work/stderr" || status=$?
    expect 1 '' "odd-pair: write error: No space left on device$eol"
  fi
fi

if begin "stdout closed"; then
  "${program[@]}" >&- 2>"$work/stderr" || status=$?
  expect 1 '' "odd-pair: write error: Bad file descriptor$eol"
fi

# can_trace: whether strace can trace the program here. It traces the
# process it starts, so not a program under an emulator.
can_trace() {
  if ((windows || ${#program[@]} > 1)); then
    cannot_apply "strace reaches only a program of the host's own kind, run directly"
  elif ! command -v strace >/dev/null; then
    host_lacks "strace is not installed (Debian's package strace)"
  elif ! strace -qq -o /dev/null true 2>/dev/null; then
    host_lacks "strace cannot trace here"
  fi
}
# traced ARGS...: the program under strace, with ARGS (its fault injection,
# or -o FILE for its trace). LeakSanitizer, in a sanitized build, stops the
# world by tracing the program itself, which it cannot under strace.
traced() {
  ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 strace -qq -o /dev/null "$@" "${program[@]}"
}

# The first write fails once, with EIO, and a later one would succeed: the
# program must stop there, print no second line, and report the first
# failure's reason. strace fails that write(2) alone, under stdio.
if begin "first write fails once, by strace" && can_trace; then
  traced -e trace=write -e inject=write:error=EIO:when=1 >"$work/stdout" 2>"$work/stderr" || status=$?
  expect 1 '' "odd-pair: write error: Input/output error$eol"
fi

# Both lines are written, and only the close of stdout fails, as on a file
# system that reports a lost write at close. strace fails that close(2)
# alone: the loader and the runtime close files of their own before it, so
# a first run counts them.
if begin "stdout fails to close, by strace" && can_trace; then
  traced -o "$work/closes" -e trace=close >/dev/null 2>&1
  stdout_close=$(grep -n '^close(1)' "$work/closes" | cut -d: -f1)
  if [[ -z $stdout_close ]]; then
    fail_case "the program never closes stdout"
  else
    traced -e trace=close -e inject=close:error=EIO:when="$stdout_close" >"$work/stdout" \
      2>"$work/stderr" || status=$?
    expect 1 "$lines" "odd-pair: write error: Input/output error$eol"
  fi
fi

# stdout full, and the one write of the diagnostic fails too: the status
# alone reports the failure, and no piece of the message comes out later.
if begin "stderr fails too, by strace" && can_trace; then
  traced -e trace=write -e inject=write:error=EIO:when=2 >/dev/full 2>"$work/stderr" || status=$?
  expect 1 '' ''
fi

# Only the second line fails: the file may grow by the first line's bytes
# alone, counted from what the program prints, so that this case is about the
# partial write and not the values. SIGXFSZ is ignored, so the write fails
# rather than killing the program, and stderr is a pipe, which the limit does
# not touch.
if begin "second line too large for the file, by prlimit"; then
  if ((windows)); then
    cannot_apply "Windows has no file size limit"
  elif ! command -v prlimit >/dev/null; then
    host_lacks "prlimit is not installed (Debian's package util-linux)"
  else
    "${program[@]}" >"$work/plain" 2>/dev/null
    first_line=$(head -n 1 "$work/plain")
    (trap '' XFSZ && exec prlimit --fsize=$((${#first_line} + 1)) "${program[@]}") \
      2>&1 >"$work/stdout" | cat >"$work/stderr"
    status=${PIPESTATUS[0]}
    expect 1 "$first_line$eol" "odd-pair: write error: File too large$eol"
  fi
fi

# With stdout line-buffered, the C library writes each line out within fwrite
# itself, and on failure drops what it held: the later fflush has nothing left
# to fail on, so only what fwrite returns tells. stdbuf sets the buffering by
# preloading a library, which reaches only a dynamically linked program of
# the host's own kind, run directly.
elf_machine() { readelf -h "$1" 2>/dev/null | sed -n 's/^ *Machine: *//p'; }
if begin "stdout line-buffered and full, by stdbuf"; then
  if ((windows)); then
    cannot_apply "stdbuf cannot reach a Windows program"
  elif ((${#program[@]} > 1)); then
    cannot_apply "stdbuf cannot reach a program run under an emulator"
  elif ! command -v readelf >/dev/null; then
    host_lacks "readelf is not installed (Debian's package binutils)"
  elif ! readelf -l "${program[0]}" | grep -q 'program interpreter'; then
    cannot_apply "stdbuf cannot reach a statically linked program"
  elif [[ $(elf_machine "${program[0]}") != "$(elf_machine "$(command -v stdbuf)")" ]]; then
    cannot_apply "stdbuf preloads a library for $(elf_machine "$(command -v stdbuf)"), which the loader does not load into a program for $(elf_machine "${program[0]}")"
  else
    stdbuf -oL "${program[@]}" >/dev/full 2>"$work/stderr" || status=$?
    expect 1 '' "odd-pair: write error: No space left on device$eol"
  fi
fi

# A pipe whose reader has already gone, on fd 4: a FIFO opened for reading
# and writing on fd 3, then for writing on fd 4, then fd 3 closed. Nothing
# waits on timing: the first write finds no reader.
open_pipe_without_reader() {
  rm -f "$work/fifo" && mkfifo "$work/fifo" && exec 3<>"$work/fifo" 4>"$work/fifo" 3<&- ||
    { fail_case "no FIFO could be made in $work"; return 1; }
}

if begin "reader gone" && open_pipe_without_reader; then
  "${program[@]}" >&4 2>"$work/stderr" || status=$?
  if ((windows)); then
    # No signal: the write fails, for whatever reason the C runtime gives
    # (Wine's is "Invalid argument"). Wanted: one line of the diagnostic's
    # shape.
    reason=$(sed -n '1s/^odd-pair: write error: \([^\r]\{1,\}\)\r$/\1/p' "$work/stderr")
    expect 1 '' "odd-pair: write error: ${reason:-(a reason)}$eol"
  else
    expect $((128 + 13)) '' ''  # killed by SIGPIPE
  fi
  exec 4>&-
fi

if begin "reader gone, SIGPIPE ignored"; then
  if ((windows)); then
    cannot_apply "Windows has no SIGPIPE"
  elif open_pipe_without_reader; then
    (trap '' PIPE && exec "${program[@]}") >&4 2>"$work/stderr" || status=$?
    expect 1 '' "odd-pair: write error: Broken pipe$eol"
    exec 4>&-
  fi
fi

((listing)) && exit 0
if [[ -n $only ]]; then
  ((matched)) || { echo "cli.sh: no case \"$only\"" >&2; exit 2; }
  case $verdict in
    pass) exit 0 ;;
    skip) exit 77 ;;
    *) exit 1 ;;
  esac
fi
echo "$passed passed, $skipped skipped, $failed failed"
((failed == 0))
