#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <limits>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "odd_pair.hpp"

namespace {

using result = std::optional<std::pair<std::int32_t, std::int32_t>>;

constexpr std::int32_t int_min = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t int_max = std::numeric_limits<std::int32_t>::max();

struct finder_case {
  std::string_view name;
  std::span<const std::int32_t> list;
  result expected;
};

constexpr std::array<std::int32_t, 8> built_in{1, 2, 1, 2, 3, 5, 3, 9};
// Combined XOR 2, split bit 1: 6 has it, so 6 comes first though it is larger
// and stands later.
constexpr std::array<std::int32_t, 4> split_bit_beats_size{7, 4, 7, 6};
// Combined XOR 3, split bit 0: 1 has it.
constexpr std::array<std::int32_t, 2> split_bit_zero{2, 1};
constexpr std::array<std::int32_t, 6> value_three_times{3, 8, 3, 3, 8, 6};
constexpr std::array<std::int32_t, 6> negatives{-1, -7, -1, 4, -100, -100};
// 5 and 5 with bit 31 set differ only there: split bit 31.
constexpr std::array<std::int32_t, 4> only_bit_31{5, 5 + int_min, 12, 12};
constexpr std::array<std::int32_t, 4> extremes{int_max, int_min, 0, 0};
constexpr std::array<std::int32_t, 2> two_elements{7, -3};
constexpr std::array<std::int32_t, 4> zero_is_odd{0, 5, 1, 1};
constexpr std::array<std::int32_t, 4> all_paired{4, -9, -9, 4};
// Three odd values whose XOR is zero: breaks the invariant, no split bit.
constexpr std::array<std::int32_t, 3> odd_triple_cancels{1, 2, 3};

constexpr std::array<finder_case, 12> cases{{
    {"built-in list", built_in, std::pair{5, 9}},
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
    {"empty list", {}, std::nullopt},
}};

// Shown in test names and failure messages in place of the raw bytes.
void PrintTo(const finder_case& c, std::ostream* out) { *out << c.name; }

// The compiler checks every case: the finder is constexpr, and this runs it
// in a constant expression, where undefined behaviour is a compile error.
constexpr bool all_cases_hold() {
  return std::ranges::all_of(
      cases, [](const finder_case& c) { return find_odd_pair(c.list) == c.expected; });
}
static_assert(all_cases_hold());

// The same table at run time, where the optimiser may vectorise the loops.
class finder_table : public testing::TestWithParam<finder_case> {};

TEST_P(finder_table, gives_the_expected_pair) {
  const finder_case& c = GetParam();
  EXPECT_EQ(find_odd_pair(c.list), c.expected);
}

// gtest names may hold only letters, digits and underscores.
std::string case_name(const testing::TestParamInfo<finder_case>& param_info) {
  std::string name;
  for (const char ch : param_info.param.name) {
    name += std::isalnum(static_cast<unsigned char>(ch)) != 0 ? ch : '_';
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(cases, finder_table, testing::ValuesIn(cases), case_name);

}  // namespace
