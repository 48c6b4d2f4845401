#pragma once

// An independent answer to the finder's question, by counting rather than by
// exclusive-or or sorting: count every value in a std::map, keep the values
// whose count is odd. Slow and allocating, which is fine for a test oracle.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "odd_pair.hpp"

// The values of `list` that occur an odd number of times, in the order of the
// map that counts them: ascending with std::map.
template <typename counts_map = std::map<std::int32_t, std::size_t>>
std::vector<std::int32_t> odd_occurring_values(std::span<const std::int32_t> list) {
  counts_map counts;
  for (const std::int32_t element : list) {
    ++counts[element];
  }
  std::vector<std::int32_t> odd;
  for (const auto& [value, count] : counts) {
    if (count % 2 != 0) {
      odd.push_back(value);
    }
  }
  return odd;
}

// Two odd-occurring values, however they were found, in the finder's order:
// the one with the lowest differing bit set first; nullopt unless there are
// exactly two. The bit is found by testing one position after another, not
// by the finder's means.
inline odd_pair_result in_split_bit_order(std::span<const std::int32_t> odd) {
  if (odd.size() != 2) {
    return std::nullopt;
  }
  const auto a = static_cast<std::uint32_t>(odd[0]);
  const auto b = static_cast<std::uint32_t>(odd[1]);
  for (std::uint32_t bit = 1;; bit <<= 1U) {
    if ((a & bit) != (b & bit)) {
      return (a & bit) != 0 ? std::pair{odd[0], odd[1]} : std::pair{odd[1], odd[0]};
    }
  }
}

// The finder's answer for `list`, by counting: nullopt unless exactly two
// values occur an odd number of times.
inline odd_pair_result counting_oracle(std::span<const std::int32_t> list) {
  return in_split_bit_order(odd_occurring_values(list));
}
