#!/usr/bin/env bash
# Proves find_odd_pair, as the header HEADER has it, for every list of 1 to
# 16 values, every value and every order: CBMC checks each lemma of
# tests/proof/harness.cpp at each length, with CaDiCaL as its solver, every
# loop unwound to its end (an unwinding it cannot finish fails), and the
# checks of undefined behaviour on: bounds, pointers, signed overflow and
# shifts. The lengths run side by side. It stops at a lemma that fails
# (status 255 stops xargs), naming it, the length and what CBMC found. Run it where cbmc and cadical are
# installed (Debian 13's; Debian 12 has no cbmc).
#
#   tests/proof/prove.sh HEADER
set -euo pipefail
(($# == 1)) || { echo "usage: prove.sh HEADER" >&2; exit 2; }
header=$(realpath "$1")
cd "$(dirname "$0")"
work=$(mktemp -d "${TMPDIR:-/tmp}/odd-pair-proof.XXXXXX")
trap 'rm -rf "$work"' EXIT
bash extract.sh "$header" "$work/finder.hpp"
cp standins.hpp harness.cpp "$work/"
# lemma LEMMA LENGTH: CBMC's verdict on the lemma, logged in $work. The
# list's loops run LENGTH + 1 times, countr_zero's 33.
lemma() {
  cbmc --cpp11 -DLENGTH="$2" "$work/harness.cpp" --function "$1" --external-sat-solver cadical \
    --bounds-check --pointer-check --signed-overflow-check --undefined-shift-check \
    --unwind 34 --unwinding-assertions >"$work/$1-$2.log" 2>&1 ||
    { echo "prove.sh: $1 fails for lists of $2 values: $(grep -E 'FAILURE|ERROR' "$work/$1-$2.log" | head -3 | paste -sd ' ')"; return 255; }
}
export -f lemma
export work
start=$SECONDS
for length in $(seq 16); do
  for name in fixed_order neighbours_swapped result_exists; do echo "$name $length"; done
done | xargs -P "$(nproc)" -L 1 bash -c 'lemma "$@"' lemma || { echo "prove.sh: $header is not proved"; exit 1; }
echo "proved for every list of 1 to 16 values, in $((SECONDS - start)) s"
