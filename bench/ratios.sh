#!/usr/bin/env bash
# Runs the benchmark program and prints the ratios the README quotes: the
# finder over one XOR pass, and the hash and sort alternatives over the
# finder. The repetitions are interleaved at random, so that a change in the
# machine's load touches every benchmark alike; each ratio sets the k-th
# repetition of one benchmark beside the k-th of the other, and the table
# gives the median of those ratios with the lowest and the highest. Nine
# repetitions take about twenty minutes, most of it the hash table over 2^26
# elements.
#
#   bench/ratios.sh [path/to/odd-pair-bench] [repetitions (at least 2)] [benchmark flags]
set -euo pipefail

binary=${1:-build/bench/bench/odd-pair-bench}
repetitions=${2:-9}
[[ -x $binary ]] || { echo "ratios.sh: no benchmark program at $binary" >&2; exit 1; }

"$binary" --benchmark_repetitions="$repetitions" --benchmark_enable_random_interleaving=true \
  --benchmark_format=csv "${@:3}" 2>/dev/null |
  awk -F, '
    # One row a repetition, "BM_find_odd_pair/1024", in the order they ran;
    # the aggregate rows (_mean, _median, ...) are left out.
    $1 ~ /^"BM_[a-z_]*\/[0-9]*"$/ {
      gsub(/"/, "", $1)
      name = $1; sub(/\/.*/, "", name)
      size = $1; sub(/^[^\/]*\//, "", size)
      time[name, size, ++runs[name, size]] = $3
      if (!(size in seen)) { seen[size] = 1; sizes[++n] = size }
    }
    # "median [lowest, highest]" of the ratio of a to b over the repetitions.
    function spread(a, b, digits,   k, m, i, j, t, r, median) {
      m = runs[a, size]
      for (k = 1; k <= m; k++) r[k] = time[a, size, k] / time[b, size, k]
      for (i = 2; i <= m; i++)
        for (j = i; j > 1 && r[j] < r[j - 1]; j--) { t = r[j]; r[j] = r[j - 1]; r[j - 1] = t }
      median = m % 2 ? r[(m + 1) / 2] : (r[m / 2] + r[m / 2 + 1]) / 2
      return sprintf("%." digits "f [%." digits "f, %." digits "f]", median, r[1], r[m])
    }
    END {
      for (i = 2; i <= n; i++)  # sizes in ascending order; random interleaving mixes them
        for (j = i; j > 1 && sizes[j] + 0 < sizes[j - 1] + 0; j--) {
          t = sizes[j]; sizes[j] = sizes[j - 1]; sizes[j - 1] = t
        }
      printf "%-9s %-24s %-24s %-24s\n", "elements", "finder / one pass", "hash count / finder",
             "sort scan / finder"
      for (i = 1; i <= n; i++) {
        size = sizes[i]
        printf "%-9s %-24s %-24s %-24s\n", "2^" int(log(size) / log(2) + 0.5),
               spread("BM_find_odd_pair", "BM_xor_fold", 2), spread("BM_hash_count", "BM_find_odd_pair", 0),
               spread("BM_sort_scan", "BM_find_odd_pair", 0)
      }
      print "(median [lowest, highest] of the ratios within each of the repetitions)"
    }'
