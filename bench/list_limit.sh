#!/usr/bin/env bash
# How long a built-in list each compiler accepts: src/main.cpp with its list
# replaced by N values (pairs from a fixed generator, then 5 and 9), compiled
# with each compiler's default constexpr limits. For each compiler it prints
# the largest N that compiles (to the nearest 500), the time it takes to
# compile, and what the compiler says past it.
#
#   bench/list_limit.sh [compiler command...]   (default: g++, clang++ -stdlib=libc++)
set -euo pipefail
cd "$(dirname "$0")/.."

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# variant N: src/main.cpp with an N-value list, as $work/N.cpp.
variant() {
  awk -v n="$1" '
    /std::to_array<std::int32_t>\(\{/ {
      state = 1
      list = ""
      for (i = 0; i + 2 < n; i += 2) {
        state = (state * 1103515245 + 12345) % 2147483648
        list = list state - 1073741824 ", " state - 1073741824 ", "
      }
      sub(/\(\{[^}]*\}\)/, "({" list "5, 9})")
    }
    { print }' src/main.cpp >"$work/$1.cpp"
}

# builds N COMPILER...: whether the N-value list compiles; the compiler's
# first error is left in $work/error.
builds() {
  local n=$1
  shift
  variant "$n"
  "$@" -std=c++20 -Isrc -fsyntax-only "$work/$n.cpp" 2>"$work/stderr" && return 0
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
