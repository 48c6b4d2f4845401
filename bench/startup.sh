#!/usr/bin/env bash
# The whole cost of running odd-pair is its process start-up. This compares
# it with /bin/true's: instructions executed, counted by callgrind (the same
# from run to run), and wall time over paired, alternating runs.
#
#   bench/startup.sh [path/to/odd-pair] [pairs]
set -euo pipefail

binary=${1:-build/release/odd-pair}
pairs=${2:-2000}
reference=/bin/true
command -v valgrind >/dev/null || { echo "startup.sh: valgrind is needed" >&2; exit 1; }
[[ -x $binary ]] || { echo "startup.sh: no program at $binary" >&2; exit 1; }

# Both run with the same empty environment, since start-up code reads it.
instructions() {
  env -i valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null |
    sed -n 's/.*Collected : *\([0-9]*\).*/\1/p'
}

ours=$(instructions "$binary")
theirs=$(instructions "$reference")
printf 'instructions  %-24s %9d\n' "$binary" "$ours"
printf 'instructions  %-24s %9d\n' "$reference" "$theirs"
awk -v a="$ours" -v b="$theirs" 'BEGIN { printf "instructions  ratio %.2f\n", a / b }'

# Alternate the two so that any drift in the machine's load hits both alike.
ours_us=0
theirs_us=0
for ((i = 0; i < pairs; i++)); do
  t0=${EPOCHREALTIME/./}
  "$binary" >/dev/null
  t1=${EPOCHREALTIME/./}
  "$reference" >/dev/null
  t2=${EPOCHREALTIME/./}
  ours_us=$((ours_us + t1 - t0))
  theirs_us=$((theirs_us + t2 - t1))
done
printf 'wall time     %-24s %9d us over %d runs\n' "$binary" "$ours_us" "$pairs"
printf 'wall time     %-24s %9d us over %d runs\n' "$reference" "$theirs_us" "$pairs"
awk -v a="$ours_us" -v b="$theirs_us" 'BEGIN { printf "wall time     ratio %.2f\n", a / b }'
