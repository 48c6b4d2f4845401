#!/usr/bin/env bash
# The whole cost of running odd-pair is its process start-up. This compares
# programs with /bin/true: instructions executed, counted by callgrind (the
# same from run to run), and wall time as the median ratio over paired runs,
# each program alternating with /bin/true. It also gives each program's
# stripped size and the shared libraries it needs.
#
#   bench/startup.sh [--pairs N] [program...]
#
# With no program it compares the release build (static) with the dynamic
# one: cmake --workflow --preset release && cmake --workflow --preset dynamic.
set -euo pipefail

pairs=1000
if [[ ${1-} == --pairs ]]; then
  pairs=${2:?startup.sh: --pairs needs a number}
  shift 2
fi
(($#)) || set -- build/release/odd-pair build/dynamic/odd-pair
reference=/bin/true
for tool in valgrind readelf strip; do
  command -v "$tool" >/dev/null || { echo "startup.sh: $tool is needed" >&2; exit 1; }
done
for program in "$@"; do
  [[ -x $program ]] || { echo "startup.sh: no program at $program" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Every program runs with the same empty environment, since start-up code
# reads it.
instructions() {
  env -i valgrind --tool=callgrind --callgrind-out-file=/dev/null "$1" 2>&1 >/dev/null |
    sed -n 's/.*Collected : *\([0-9]*\).*/\1/p'
}

# The median of one wall-time ratio per pair; alternating the two runs lets a
# change in the machine's load touch both alike.
median_wall_ratio() {
  local i t0 t1 t2
  for ((i = 0; i < pairs; i++)); do
    t0=${EPOCHREALTIME/./}
    "$1" >/dev/null
    t1=${EPOCHREALTIME/./}
    "$reference" >/dev/null
    t2=${EPOCHREALTIME/./}
    echo "$((t1 - t0)) $((t2 - t1))"
  done | awk '{ print $1 / $2 }' | sort -g |
    awk '{ r[NR] = $1 } END { printf "%.2f", NR % 2 ? r[(NR + 1) / 2] : (r[NR / 2] + r[NR / 2 + 1]) / 2 }'
}

stripped_kib() {
  strip -o "$work/stripped" "$1"
  awk -v bytes="$(stat -c %s "$work/stripped")" 'BEGIN { printf "%.1f", bytes / 1024 }'
}

shared_libraries() {
  local needed
  needed=$(readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | paste -sd ' ')
  echo "${needed:-none}"
}

width=7
for program in "$@"; do ((${#program} > width)) && width=${#program}; done
reference_instructions=$(instructions "$reference")
printf '%-*s %12s %8s %12s %13s  %s\n' "$width" program instructions '/ true' 'wall / true' 'stripped KiB' \
  'shared libraries'
for program in "$@" "$reference"; do
  if [[ $program == "$reference" ]]; then
    count=$reference_instructions wall=1.00
  else
    count=$(instructions "$program") wall=$(median_wall_ratio "$program")
  fi
  printf '%-*s %12d %8.2f %12s %13s  %s\n' "$width" "$program" "$count" \
    "$(awk -v a="$count" -v b="$reference_instructions" 'BEGIN { print a / b }')" "$wall" \
    "$(stripped_kib "$program")" "$(shared_libraries "$program")"
done
echo "(wall time: the median ratio over $pairs paired runs)"
