#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <numeric>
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
constexpr std::optional<std::pair<std::int32_t, std::int32_t>> find_odd_pair(
    std::span<const std::int32_t> list) noexcept {
  // Pairs cancel, so what is left is the XOR of the two odd values.
  std::int32_t combined_xor = 0;
  for (const std::int32_t element : list) {
    combined_xor ^= element;
  }

  // The two odd values differ at every set bit of the combined XOR; the
  // lowest such bit splits them. The cast reads the same bit pattern. A zero
  // combined XOR has no set bit, and std::countr_zero says so by returning
  // the width. (Testing that rather than the XOR itself keeps the first pass
  // vectorisable under g++.)
  const int split_bit = std::countr_zero(static_cast<std::uint32_t>(combined_xor));
  if (split_bit == std::numeric_limits<std::uint32_t>::digits) {
    return std::nullopt;
  }

  // Partition pass. Both copies of a paired value fall on the same side and
  // cancel there, so the side with the split bit set folds to the first odd
  // value. Every element lands on exactly one side, so the other side's fold
  // is the combined XOR with the first result taken out: the second result
  // comes free, without a second accumulator.
  //
  // `-((element >> split_bit) & 1)` is all ones when the element has the
  // split bit set and zero otherwise (the shift is arithmetic, and negating
  // 0 or 1 cannot overflow), so the loop has no branch and g++ vectorises it
  // to a few SSE2 operations per four elements. A select on `element & mask`,
  // or a second accumulator, measured a third slower or worse.
  std::int32_t first_result = 0;
#if defined(__GNUC__)  // g++ and clang++
#pragma GCC unroll 4
#endif
  for (const std::int32_t element : list) {
    first_result ^= element & -((element >> split_bit) & 1);
  }
  const std::int32_t second_result = combined_xor ^ first_result;
  return std::pair{first_result, second_result};
}

// True when exactly two distinct values occur an odd number of times in
// `list`: find_odd_pair's precondition. It counts rather than folds, since a
// fold cannot tell two odd values from four. A radix sort of a copy, 11 bits
// at a time, brings equal values together in three linear passes, and a last
// pass counts the runs of odd length. Meant for lists known at compile time,
// where it proves the built-in list's invariant; it allocates its copy.
//
// The copy is indexed through raw pointers: at compile time clang charges a
// step of its budget for every call, and std::span's operator[] would cut the
// longest list that clang++ 14 accepts from 23,500 values to about 12,000. A
// digit is masked to the size of the array it indexes.
constexpr bool has_exactly_two_odd_values(std::span<const std::int32_t> list) {
  constexpr int digit_bits = 11;
  constexpr std::uint32_t digit_mask = (1U << digit_bits) - 1;
  const std::size_t size = list.size();
  // NOLINTBEGIN(cppcoreguidelines-owning-memory, cppcoreguidelines-pro-bounds-*)
  auto* const copies = new std::uint32_t[2 * size];
  std::uint32_t* from = copies;
  std::uint32_t* to = copies + size;
  for (std::size_t at = 0; at < size; ++at) {
    from[at] = static_cast<std::uint32_t>(list[at]);  // the same bit pattern
  }
  for (int shift = 0; shift < std::numeric_limits<std::uint32_t>::digits; shift += digit_bits) {
    std::array<std::size_t, digit_mask + 1> next{};
    for (std::size_t at = 0; at < size; ++at) {
      ++next[(from[at] >> shift) & digit_mask];
    }
    std::exclusive_scan(next.begin(), next.end(), next.begin(), std::size_t{0});
    for (std::size_t at = 0; at < size; ++at) {
      to[next[(from[at] >> shift) & digit_mask]++] = from[at];
    }
    std::swap(from, to);
  }
  std::size_t odd_values = 0;
  std::size_t run_length = 0;
  for (std::size_t at = 0; at < size; ++at) {
    if (at > 0 && from[at] != from[at - 1]) {
      odd_values += run_length % 2;
      run_length = 0;
    }
    ++run_length;
  }
  odd_values += run_length % 2;
  delete[] copies;
  // NOLINTEND(cppcoreguidelines-owning-memory, cppcoreguidelines-pro-bounds-*)
  return odd_values == 2;
}
