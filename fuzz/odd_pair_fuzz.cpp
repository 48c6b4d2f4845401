// libFuzzer target: any list at all must give a defined answer, and the right
// one wherever the answer is known.
//
// The first byte picks how the rest, read as 32-bit integers, becomes a list:
// even, the integers as they stand (mostly lists that break the finder's
// precondition); odd, the first two integers once and every later one twice,
// shuffled (mostly lists that meet it).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <numeric>
#include <random>
#include <span>
#include <vector>

#include "counting_oracle.hpp"
#include "odd_pair.hpp"

namespace {

std::vector<std::int32_t> make_list(std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) {
    return {};
  }
  const bool paired = (bytes[0] & 1U) != 0;
  std::vector<std::int32_t> values;
  for (std::size_t at = 1; at + sizeof(std::int32_t) <= bytes.size(); at += sizeof(std::int32_t)) {
    std::int32_t value = 0;
    std::memcpy(&value, &bytes[at], sizeof value);
    values.push_back(value);
  }
  if (!paired) {
    return values;
  }
  std::vector<std::int32_t> list;
  for (std::size_t i = 0; i < values.size(); ++i) {
    list.insert(list.end(), i < 2 ? 1 : 2, values[i]);
  }
  std::minstd_rand shuffler(bytes[0]);
  std::shuffle(list.begin(), list.end(), shuffler);
  return list;
}

void require(bool holds) {
  if (!holds) {
    __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::int32_t> list = make_list({data, size});
  const auto found = find_odd_pair(list);

  const std::int32_t combined_xor = std::accumulate(list.begin(), list.end(), 0, std::bit_xor<>{});
  require(found.has_value() == (combined_xor != 0));
  if (found) {
    // True of every list: each element lands on exactly one side.
    require((found->first ^ found->second) == combined_xor);
  }
  if (const auto expected = counting_oracle(list)) {
    require(found == expected);
  }
  return 0;
}
