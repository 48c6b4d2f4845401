#!/usr/bin/env bash
# How long a built-in list each compiler accepts: src/main.cpp built with a
# list of N values, at each compiler's default constexpr limits. For each
# compiler it prints the largest N that compiles (to the nearest 500), the
# time it takes to compile, and what the compiler says past it.
#
#   bench/list_limit.sh [compiler command...]   (default: g++, clang++ -stdlib=libc++)
set -euo pipefail
cd "$(dirname "$0")/.."

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# list N: a header that defines ODD_PAIR_LIST as N values (pairs from a fixed
# generator, then 5 and 9), as $work/N.h, for the compiler to include before
# src/main.cpp: a list that long is too long for one command-line argument.
list() {
  awk -v n="$1" 'BEGIN {
      state = 1
      printf "#define ODD_PAIR_LIST"
      for (i = 0; i + 2 < n; i += 2) {
        state = (state * 1103515245 + 12345) % 2147483648
        printf " %d, %d,", state - 1073741824, state - 1073741824
      }
      print " 5, 9"
    }' >"$work/$1.h"
}

# builds N COMPILER...: whether the N-value list compiles; the compiler's
# first error is left in $work/error.
builds() {
  local n=$1
  shift
  list "$n"
  "$@" -std=c++20 -Isrc -include "$work/$n.h" -fsyntax-only src/main.cpp 2>"$work/stderr" && return 0
  { grep -m1 'limit' "$work/stderr" || grep -m1 'error' "$work/stderr"; } | sed 's/^[^ ]* //' >"$work/error"
  return 1
}

(($#)) || set -- g++ -- clang++ -stdlib=libc++
while (($#)); do
  compiler=()
  while (($#)) && [[ $1 != -- ]]; do compiler+=("$1") && shift; done
  (($#)) && shift
  low=0 high=500
  while builds "$high" "${compiler[@]}"; do low=$high high=$((high * 2)); done
  past=$(cat "$work/error")
  while ((high - low > 500)); do
    # shellcheck disable=SC2017 # the midpoint rounded down to a multiple of 500, on purpose
    middle=$(((low + high) / 1000 * 500))
    if builds "$middle" "${compiler[@]}"; then low=$middle; else high=$middle past=$(cat "$work/error"); fi
  done
  ((low)) || { echo "${compiler[*]}: not even 500 values build: $past"; continue; }
  start=${EPOCHREALTIME/./}
  builds "$low" "${compiler[@]}"
  centiseconds=$(((${EPOCHREALTIME/./} - start) / 10000))
  printf '%s: largest list that builds: %d values, in %d.%02d s; at %d: %s\n' "${compiler[*]}" "$low" \
    $((centiseconds / 100)) $((centiseconds % 100)) "$high" "$past"
done
