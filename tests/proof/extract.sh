#!/usr/bin/env bash
# Writes to OUTPUT the copy of find_odd_pair, from the header HEADER, that
# CBMC's C++ front end reads: the same statements, with each range-based
# for over the list as a loop over its indices, the standard library's
# names as the stand-ins of tests/proof/standins.hpp, each braced
# initialiser in parentheses, and without the unroll pragma. It fails, naming HEADER, where the function no longer has
# the shape that it rewrites, so that the proof cannot go on with a finder
# that is not the header's.
#
#   tests/proof/extract.sh HEADER OUTPUT
set -euo pipefail
(($# == 2)) || { echo "usage: extract.sh HEADER OUTPUT" >&2; exit 2; }
header=$1 output=$2
signature='[[nodiscard]] constexpr odd_pair_result find_odd_pair(std::span<const std::int32_t> list) noexcept {'
loop='  for (const std::int32_t element : list) {'
unshaped() { echo "extract.sh: $header: find_odd_pair no longer has the shape that the proof reads: $1" >&2; exit 1; }

# The function: its signature line, to the first line that closes it.
body=$(awk -v signature="$signature" '$0 == signature { inside = 1 } inside { print } inside && /^}$/ { exit }' "$header")
[[ $body == "$signature"* ]] || unshaped "no line \"$signature\""
[[ $body == *$'\n}' ]] || unshaped "no \"}\" at the start of a line closes it"
loops=$(grep -cxF -- "$loop" <<<"$body" || true)
((loops == 2)) || unshaped "$loops loops \"${loop#  }\" over the list, not 2"
pragmas=$(grep -c '^#' <<<"$body" || true)
[[ $(grep '^#' <<<"$body") == $'#if defined(__GNUC__)  // g++ and clang++\n#pragma GCC unroll 4\n#endif' ]] ||
  unshaped "$pragmas preprocessor lines, not the unroll pragma's three"

copy=$(grep -v '^#' <<<"$body" | sed -e '/^ *\/\//d' \
  -e "1s/.*/inline proof::optional_pair find_odd_pair(proof::span list) {/" \
  -e "s/^$loop\$/  for (size_t index = 0; index < list.size(); ++index) {\\n    const int32_t element = list[index];/" \
  -e 's/std::numeric_limits<std::uint32_t>::digits/proof::uint32_digits/g' \
  -e 's/std::countr_zero(/proof::countr_zero(/g' \
  -e 's/std::nullopt/proof::nullopt/g' \
  -e 's/std::pair{\([^}]*\)}/proof::optional_pair(\1)/g' \
  -e 's/std::uint32_t{\([^}]*\)}/uint32_t(\1)/g' \
  -e 's/std::\(u\{0,1\}int32_t\)/\1/g')
leftover=$(grep -o 'std::[A-Za-z_:]*' <<<"$copy" | sort -u | paste -sd ' ' || true)
[[ -z $leftover ]] || unshaped "it names $leftover, which the proof has no stand-in for"
{
  echo "// Made by tests/proof/extract.sh from $header: do not edit."
  echo '#include "standins.hpp"'
  echo "$copy"
} >"$output"
