#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "odd_pair.hpp"

namespace {

constexpr std::int32_t int_min = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t int_max = std::numeric_limits<std::int32_t>::max();

struct finder_case {
  std::string_view name;
  std::span<const std::int32_t> list;
  odd_pair_result expected;

  [[nodiscard]] constexpr bool passes() const { return find_odd_pair(list) == expected; }
};

// Three pairs and two odd values, in the shape of the program's list. The
// program's own list is tested by running the program.
constexpr auto three_pairs = std::to_array<std::int32_t>({1, 2, 1, 2, 3, 5, 3, 9});
// Combined XOR 2, split bit 1: 6 has it, so 6 comes first though it is larger
// and stands later.
constexpr auto split_bit_beats_size = std::to_array<std::int32_t>({7, 4, 7, 6});
// Combined XOR 3, split bit 0: 1 has it.
constexpr auto split_bit_zero = std::to_array<std::int32_t>({2, 1});
constexpr auto value_three_times = std::to_array<std::int32_t>({3, 8, 3, 3, 8, 6});
constexpr auto negatives = std::to_array<std::int32_t>({-1, -7, -1, 4, -100, -100});
// 5 and 5 with bit 31 set differ only there: split bit 31.
constexpr auto only_bit_31 = std::to_array<std::int32_t>({5, 5 + int_min, 12, 12});
constexpr auto extremes = std::to_array<std::int32_t>({int_max, int_min, 0, 0});
constexpr auto two_elements = std::to_array<std::int32_t>({7, -3});
constexpr auto zero_is_odd = std::to_array<std::int32_t>({0, 5, 1, 1});
constexpr auto all_paired = std::to_array<std::int32_t>({4, -9, -9, 4});
// Three odd values whose XOR is zero: breaks the invariant, no split bit.
constexpr auto odd_triple_cancels = std::to_array<std::int32_t>({1, 2, 3});
// More lists that break the invariant, each with a split bit all the same.
constexpr auto one_odd_value = std::to_array<std::int32_t>({4, 7, 4});
constexpr auto one_value_three_times = std::to_array<std::int32_t>({5, 5, 5});
constexpr auto three_odd_values = std::to_array<std::int32_t>({1, 2, 4, 6, 6});
constexpr auto four_odd_values = std::to_array<std::int32_t>({1, 2, 4, 7, 7, 9, 9, 9});
// Pairs of every single-bit value, and two odd values that differ only in
// their two highest bits.
constexpr auto single_bits_twice = [] {
  std::array<std::int32_t, 2 * 32 + 2> list{};
  for (std::size_t bit = 0; bit < 32; ++bit) {
    list.at(2 * bit) = list.at((2 * bit) + 1) = static_cast<std::int32_t>(std::uint32_t{1} << bit);
  }
  list.at(64) = 0x6000'0000;
  list.at(65) = int_min + 0x2000'0000;
  return list;
}();
// Four odd values among the extremes: 5 and 5 with bit 31 set, 1 and 1 with
// bit 30 set.
constexpr auto four_odd_among_large = std::to_array<std::int32_t>(
    {int_max, 5, int_min, 0x4000'0001, int_max, 5 + int_min, int_min, 1});
// A long list, to keep the compile-time check within every compiler's
// default limits: 1,999 values from a linear congruential generator, then the
// same values in reverse order, then 5 and 9. A value that repeats another,
// or 5 or 9, leaves the count of odd values as it is.
constexpr auto four_thousand_values = [] {
  std::array<std::int32_t, 4'000> list{};
  const std::size_t pairs = (list.size() - 2) / 2;
  std::uint32_t state = 1;
  for (std::size_t at = 0; at < pairs; ++at) {
    state = state * 1'664'525U + 1'013'904'223U;
    list.at(at) = list.at((2 * pairs) - 1 - at) = static_cast<std::int32_t>(state);
  }
  list.at(list.size() - 2) = 5;
  list.at(list.size() - 1) = 9;
  return list;
}();
constexpr std::array<std::int32_t, 0> empty{};

constexpr auto cases = std::to_array<finder_case>({
    {"three pairs and two odd values", three_pairs, std::pair{5, 9}},
    {"order set by split bit, not size", split_bit_beats_size, std::pair{6, 4}},
    {"split bit 0", split_bit_zero, std::pair{1, 2}},
    {"value occurring three times", value_three_times, std::pair{3, 6}},
    {"negative values", negatives, std::pair{-7, 4}},
    {"differ only in bit 31", only_bit_31, std::pair{5 + int_min, 5}},
    {"INT32_MAX and INT32_MIN", extremes, std::pair{int_max, int_min}},
    {"two elements", two_elements, std::pair{7, -3}},
    {"zero as an odd value", zero_is_odd, std::pair{5, 0}},
    {"every value paired", all_paired, std::nullopt},
    {"odd values cancelling out", odd_triple_cancels, std::nullopt},
    {"empty list", empty, std::nullopt},
});

// The precondition check that guards the program's list. It must refuse every
// list that breaks the invariant, including those whose fold is not zero. It
// sorts a copy of a list of its own type, so each case holds what it gave.
struct invariant_case {
  std::string_view name;
  bool holds;
  bool expected;

  [[nodiscard]] constexpr bool passes() const { return holds == expected; }
};

constexpr auto invariant_cases = std::to_array<invariant_case>({
    {"three pairs and two odd values", has_exactly_two_odd_values(three_pairs), true},
    {"order set by split bit, not size", has_exactly_two_odd_values(split_bit_beats_size), true},
    {"value occurring three times", has_exactly_two_odd_values(value_three_times), true},
    {"negative values", has_exactly_two_odd_values(negatives), true},
    {"differ only in bit 31", has_exactly_two_odd_values(only_bit_31), true},
    {"INT32_MAX and INT32_MIN", has_exactly_two_odd_values(extremes), true},
    {"single-bit values paired", has_exactly_two_odd_values(single_bits_twice), true},
    {"two elements", has_exactly_two_odd_values(two_elements), true},
    {"zero as an odd value", has_exactly_two_odd_values(zero_is_odd), true},
    {"four thousand values", has_exactly_two_odd_values(four_thousand_values), true},
    {"no odd values", has_exactly_two_odd_values(all_paired), false},
    {"empty list", has_exactly_two_odd_values(empty), false},
    {"one odd value", has_exactly_two_odd_values(one_odd_value), false},
    {"one value three times", has_exactly_two_odd_values(one_value_three_times), false},
    {"three odd values cancelling out", has_exactly_two_odd_values(odd_triple_cancels), false},
    {"three odd values", has_exactly_two_odd_values(three_odd_values), false},
    {"four odd values", has_exactly_two_odd_values(four_odd_values), false},
    {"four odd values among large ones", has_exactly_two_odd_values(four_odd_among_large), false},
});

// The compiler checks every case: both functions are constexpr, and the
// tables are worked out in constant expressions, where undefined behaviour
// is a compile error. The first case that fails is named: its name is the
// argument of no_case_fails, which g++ shows (clang++ shows its characters).
struct failing_case {
  std::array<char, 64> name{};
};

template <const auto& table>
constexpr failing_case first_failing() {
  failing_case failing;
  const auto* found =
      std::find_if_not(table.begin(), table.end(), [](const auto& c) { return c.passes(); });
  if (found != table.end()) {
    std::copy_n(found->name.begin(), std::min(found->name.size(), failing.name.size() - 1),
                failing.name.begin());
  }
  return failing;
}

template <failing_case failing>
constexpr bool no_case_fails() {
  static_assert(failing.name[0] == '\0', "a compile-time case fails: its name is shown above");
  return true;
}

static_assert(no_case_fails<first_failing<cases>()>());
static_assert(no_case_fails<first_failing<invariant_cases>()>());

// The check sorts the list it is given, so it takes lists that hold their own
// values, by value, and no view, whose sort would reorder its maker's values.
static_assert(sortable_int32_list<std::array<std::int32_t, 4>>);
static_assert(sortable_int32_list<std::vector<std::int32_t>>);
static_assert(!sortable_int32_list<std::span<std::int32_t>>);
static_assert(!sortable_int32_list<std::span<const std::int32_t>>);
// Nor a list of another element type, whose values the count would not see
// as the program's.
static_assert(!sortable_int32_list<std::array<std::int64_t, 4>>);
static_assert(!sortable_int32_list<std::vector<std::uint32_t>>);

// The finder's table at run time too, on copies the optimiser cannot see
// through, where it may vectorise the loops.
TEST(finder_table, every_case) {
  for (const finder_case& c : cases) {
    const std::vector<std::int32_t> list(c.list.begin(), c.list.end());
    EXPECT_EQ(find_odd_pair(list), c.expected) << c.name;
  }
}

}  // namespace
