#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "counting_oracle.hpp"
#include "odd_pair.hpp"

namespace {

// A list that meets the invariant: random pairs, two distinct odd values
// (each sometimes three times), shuffled. Values come either from the whole
// 32-bit range or from a narrow one around zero, where repeats and negatives
// are common and a pair may share a value with an odd one.
std::vector<std::int32_t> random_valid_list(std::mt19937& rng) {
  std::uniform_int_distribution<std::int32_t> wide(std::numeric_limits<std::int32_t>::min(),
                                                   std::numeric_limits<std::int32_t>::max());
  std::uniform_int_distribution<std::int32_t> narrow(-8, 8);
  std::bernoulli_distribution use_narrow(0.5);
  std::bernoulli_distribution three_times(0.25);
  std::uniform_int_distribution<int> pair_count(0, 300);

  const bool is_narrow = use_narrow(rng);
  auto draw = [&] { return is_narrow ? narrow(rng) : wide(rng); };

  std::vector<std::int32_t> list;
  for (int pairs = pair_count(rng); pairs > 0; --pairs) {
    const std::int32_t value = draw();
    list.insert(list.end(), 2, value);
  }
  const std::int32_t first_odd = draw();
  std::int32_t second_odd = draw();
  while (second_odd == first_odd) {
    second_odd = draw();
  }
  for (const std::int32_t odd : {first_odd, second_odd}) {
    list.insert(list.end(), three_times(rng) ? 3 : 1, odd);
  }
  std::shuffle(list.begin(), list.end(), rng);
  return list;
}

TEST(finder_property, agrees_with_oracle) {
  for (std::uint32_t seed = 1; seed <= 2000; ++seed) {
    std::mt19937 rng(seed);
    const std::vector<std::int32_t> list = random_valid_list(rng);
    const auto expected = counting_oracle(list);
    ASSERT_TRUE(expected.has_value()) << "generator broke the invariant, seed " << seed;
    ASSERT_EQ(find_odd_pair(list), expected)
        << "seed " << seed << ", " << list.size() << " elements";
  }
}

// Lists of any shape, up to hundreds of values drawn from a pool of a few
// values from the whole 32-bit range: values repeat in runs of dozens, which
// takes std::sort past its small-range path, and the number of values that
// occur an odd number of times ranges from none to several.
TEST(invariant_property, agrees_with_oracle) {
  std::uniform_int_distribution<std::int32_t> wide(std::numeric_limits<std::int32_t>::min(),
                                                   std::numeric_limits<std::int32_t>::max());
  std::uniform_int_distribution<std::size_t> pool_size(1, 6);
  std::uniform_int_distribution<std::size_t> length(0, 600);
  for (std::uint32_t seed = 1; seed <= 2000; ++seed) {
    std::mt19937 rng(seed);
    std::vector<std::int32_t> pool(pool_size(rng));
    std::generate(pool.begin(), pool.end(), [&] { return wide(rng); });
    std::uniform_int_distribution<std::size_t> pick(0, pool.size() - 1);
    std::vector<std::int32_t> list(length(rng));
    std::generate(list.begin(), list.end(), [&] { return pool[pick(rng)]; });
    const bool expected = odd_occurring_values(list).size() == 2;
    ASSERT_EQ(has_exactly_two_odd_values(list), expected)
        << "seed " << seed << ", " << list.size() << " elements";
  }
}

}  // namespace
