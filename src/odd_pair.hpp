#pragma once

#include <bit>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>

// Finds the two values that occur an odd number of times in `list`, where
// every other value occurs an even number of times. `.first` is the value
// that has the split bit (the lowest bit in which the two differ) set,
// `.second` the other.
//
// Precondition: exactly two distinct values occur an odd number of times. A
// list whose values all cancel out (combined XOR zero) has no split bit and
// gives std::nullopt; for any other list that breaks the precondition the
// pair is unspecified, but the call is still defined and linear.
//
// Two passes over the list, a handful of scalars, no allocation.
constexpr std::optional<std::pair<std::int32_t, std::int32_t>>
find_odd_pair(std::span<const std::int32_t> list) noexcept {
  // Pairs cancel, so what is left is the XOR of the two odd values.
  std::int32_t combined_xor = 0;
  for (const std::int32_t element : list) {
    combined_xor ^= element;
  }
  if (combined_xor == 0) {
    return std::nullopt;
  }

  // The two odd values differ at every set bit of the combined XOR; the
  // lowest such bit splits them. The cast reads the same bit pattern.
  const int split_bit = std::countr_zero(static_cast<std::uint32_t>(combined_xor));
  const auto split_mask = static_cast<std::int32_t>(std::uint32_t{1} << split_bit);

  // Both copies of a paired value fall on the same side and cancel there. The
  // selects, not branches, keep this loop branch-free and vectorisable.
  std::int32_t first_result = 0;
  std::int32_t second_result = 0;
  for (const std::int32_t element : list) {
    const bool has_split_bit = (element & split_mask) != 0;
    first_result ^= has_split_bit ? element : 0;
    second_result ^= has_split_bit ? 0 : element;
  }
  return std::pair{first_result, second_result};
}
