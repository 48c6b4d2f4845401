// The finder against the floor it cannot beat (one XOR pass) and against
// what a user might write instead (a hash table, or a sort), over the same
// seeded lists that meet the finder's precondition.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <random>
#include <span>
#include <unordered_map>
#include <vector>

#include "counting_oracle.hpp"
#include "odd_pair.hpp"

namespace {

// n elements: n / 2 - 1 random pairs and two distinct odd values, shuffled.
// Made once per size and shared by every benchmark.
std::span<const std::int32_t> seeded_list(std::int64_t size) {
  static std::map<std::int64_t, std::vector<std::int32_t>> lists;
  auto [entry, made] = lists.try_emplace(size);
  std::vector<std::int32_t>& list = entry->second;
  if (made) {
    std::mt19937 rng(static_cast<std::uint32_t>(size));
    auto draw = [&rng] { return static_cast<std::int32_t>(rng()); };
    list.reserve(static_cast<std::size_t>(size));
    while (list.size() + 2 < static_cast<std::size_t>(size)) {
      list.insert(list.end(), 2, draw());
    }
    const std::int32_t first_odd = draw();
    std::int32_t second_odd = draw();
    while (second_odd == first_odd) {
      second_odd = draw();
    }
    list.push_back(first_odd);
    list.push_back(second_odd);
    std::shuffle(list.begin(), list.end(), rng);
  }
  return list;
}

std::int32_t xor_fold(std::span<const std::int32_t> list) noexcept {
  std::int32_t combined_xor = 0;
  for (const std::int32_t element : list) {
    combined_xor ^= element;
  }
  return combined_xor;
}

// The obvious alternative: count every value in a hash table, keep the odd
// ones.
odd_pair_result hash_count(std::span<const std::int32_t> list) {
  return in_split_bit_order(
      odd_occurring_values<std::unordered_map<std::int32_t, std::size_t>>(list));
}

// The other: sort a copy, which brings equal values together, and keep the
// values whose run is odd.
odd_pair_result sort_scan(std::span<const std::int32_t> list) {
  std::vector<std::int32_t> sorted(list.begin(), list.end());
  std::sort(sorted.begin(), sorted.end());
  std::vector<std::int32_t> odd;
  for (auto run = sorted.begin(); run != sorted.end();) {
    const auto run_end = std::upper_bound(run, sorted.end(), *run);
    if ((run_end - run) % 2 != 0) {
      odd.push_back(*run);
    }
    run = run_end;
  }
  return in_split_bit_order(odd);
}

template <auto find>
void run(benchmark::State& state) {
  const std::span<const std::int32_t> list = seeded_list(state.range(0));
  for (auto _ : state) {
    auto result = find(list);
    benchmark::DoNotOptimize(result);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(list.size_bytes()));
}

void BM_find_odd_pair(benchmark::State& state) { run<find_odd_pair>(state); }
void BM_xor_fold(benchmark::State& state) { run<xor_fold>(state); }
void BM_hash_count(benchmark::State& state) { run<hash_count>(state); }
void BM_sort_scan(benchmark::State& state) { run<sort_scan>(state); }

// 4 KiB and 64 KiB stay in the core's caches, 4 MiB in the shared one;
// 256 MiB is far out of cache, where memory bandwidth is the floor.
void sizes(benchmark::internal::Benchmark* bench) {
  for (const int log2_size : {10, 14, 20, 26}) {
    bench->Arg(std::int64_t{1} << log2_size);
  }
}

}  // namespace

BENCHMARK(BM_find_odd_pair)->Apply(sizes);
BENCHMARK(BM_xor_fold)->Apply(sizes);
BENCHMARK(BM_sort_scan)->Apply(sizes);
// Last: freeing its tables leaves the allocator work that would land in the
// timing of whatever ran next.
BENCHMARK(BM_hash_count)->Apply(sizes);

BENCHMARK_MAIN();
