#pragma once

#include <algorithm>
#include <bit>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <ranges>
#include <span>
#include <utility>

// The two values that occur an odd number of times in a list: `.first` has
// the split bit set, `.second` has it clear.
using odd_pair_result = std::optional<std::pair<std::int32_t, std::int32_t>>;

// Finds the two values that occur an odd number of times in `list`, where
// every other value occurs an even number of times.
//
// Precondition: exactly two distinct values occur an odd number of times. A
// list whose values all cancel out (combined XOR zero) has no split bit and
// gives std::nullopt; for any other list that breaks the precondition the
// pair is unspecified, but the call is still defined and linear.
//
// Two passes over the list, a handful of scalars, no allocation.
[[nodiscard]] constexpr odd_pair_result find_odd_pair(std::span<const std::int32_t> list) noexcept {
  // Pairs cancel, so what is left is the XOR of the two odd values.
  std::int32_t combined_xor = 0;
  for (const std::int32_t element : list) {
    combined_xor ^= element;
  }

  // The two odd values differ at every set bit of the combined XOR; the
  // lowest one, the split bit, splits them. A zero combined XOR has no set
  // bit, and std::countr_zero says so by returning the width.
  const int split_bit = std::countr_zero(static_cast<std::uint32_t>(combined_xor));
  if (split_bit == std::numeric_limits<std::uint32_t>::digits) {
    return std::nullopt;
  }
  const auto split_mask = static_cast<std::int32_t>(std::uint32_t{1} << split_bit);

  // Partition pass. Both copies of a paired value fall on the same side and
  // cancel there, so the elements that have the split bit set fold to the
  // first result. Every element is on exactly one side, so the fold of the
  // other side, the second result, is the combined XOR with the first taken
  // out: folding it in the loop too makes the pass slower in cache, and the
  // unrolling makes it faster (bench/README.md has the figures). The loop
  // still vectorises.
  std::int32_t first_result = 0;
#if defined(__GNUC__)  // g++ and clang++
#pragma GCC unroll 4
#endif
  for (const std::int32_t element : list) {
    if ((element & split_mask) != 0) {
      first_result ^= element;
    }
  }
  const std::int32_t second_result = combined_xor ^ first_result;
  return std::pair{first_result, second_result};
}

// A list of std::int32_t values that holds its own values and can be sorted:
// a std::array or a std::vector, passed by value, and not a view such as
// std::span, whose sort would reorder the values of whoever made it.
template <typename list_type>
concept sortable_int32_list =
    std::ranges::random_access_range<list_type> && !std::ranges::view<list_type> &&
    std::same_as<std::ranges::range_reference_t<list_type>, std::int32_t&>;

// True when exactly two distinct values occur an odd number of times in
// `list`: find_odd_pair's precondition. A fold cannot tell two odd values from
// four, so this counts: it sorts its own copy of the list, which brings equal
// values together, and counts the runs of odd length. It is meant for the
// built-in list at compile time, where the copy is a std::array (libc++ 14
// has no constexpr std::vector).
template <sortable_int32_list list_copy>
[[nodiscard]] constexpr bool has_exactly_two_odd_values(list_copy list) {
  std::sort(std::ranges::begin(list), std::ranges::end(list));
  std::size_t odd_values = 0;
  for (auto run = std::ranges::begin(list); run != std::ranges::end(list);) {
    const auto run_end = std::find_if(
        run, std::ranges::end(list), [value = *run](std::int32_t other) { return other != value; });
    odd_values += static_cast<std::size_t>(run_end - run) % 2;
    run = run_end;
  }
  return odd_values == 2;
}
