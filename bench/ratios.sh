#!/usr/bin/env bash
# Runs the benchmark program and prints the ratios the README quotes: the
# finder over one XOR pass, and the hash and sort alternatives over the
# finder, from the median of interleaved repetitions (so that a change in
# the machine's load touches every benchmark alike). Takes several minutes:
# the hash table over 2^26 elements alone takes about half a minute a run.
#
#   bench/ratios.sh [path/to/odd-pair-bench] [repetitions (at least 2)] [benchmark flags]
set -euo pipefail

binary=${1:-build/bench/bench/odd-pair-bench}
repetitions=${2:-5}
[[ -x $binary ]] || { echo "ratios.sh: no benchmark program at $binary" >&2; exit 1; }

"$binary" --benchmark_repetitions="$repetitions" --benchmark_enable_random_interleaving=true \
  --benchmark_report_aggregates_only=true --benchmark_format=csv "${@:3}" 2>/dev/null |
  awk -F, '
    $1 ~ /_median"$/ {
      gsub(/"/, "", $1)
      # BM_find_odd_pair/1024_median: the name is everything before the size.
      name = $1; sub(/\/.*/, "", name)
      size = $1; sub(/^[^\/]*\//, "", size); sub(/_median$/, "", size)
      time[name, size] = $3
      if (!(size in seen)) { seen[size] = 1; sizes[++n] = size }
    }
    END {
      for (i = 2; i <= n; i++)  # sizes in ascending order; random interleaving mixes them
        for (j = i; j > 1 && sizes[j] + 0 < sizes[j - 1] + 0; j--) {
          t = sizes[j]; sizes[j] = sizes[j - 1]; sizes[j - 1] = t
        }
      printf "%-10s %18s %20s %20s\n", "elements", "finder / one pass", "hash count / finder", "sort scan / finder"
      for (i = 1; i <= n; i++) {
        s = sizes[i]; f = time["BM_find_odd_pair", s]
        printf "%-10s %18.2f %20.0f %20.0f\n", "2^" int(log(s) / log(2) + 0.5), f / time["BM_xor_fold", s],
               time["BM_hash_count", s] / f, time["BM_sort_scan", s] / f
      }
    }'
