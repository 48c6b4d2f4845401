// What the copy of find_odd_pair that CBMC reads uses of the standard
// library, written here from what the standard says of each, since CBMC's
// C++ front end reads C++11 at most and stops at libstdc++'s headers:
// std::span's size() and operator[], which must be in bounds;
// std::optional's nullopt, has_value() and value(), of a std::pair;
// std::countr_zero for std::uint32_t, which gives 32 for zero; and
// std::numeric_limits<std::uint32_t>::digits.
#pragma once
#include <stddef.h>
#include <stdint.h>

namespace proof {

class span {
 public:
  span(const int32_t* data, size_t size) : data_(data), size_(size) {}
  size_t size() const { return size_; }
  const int32_t& operator[](size_t index) const {
    // [views.span]: the behaviour is undefined unless index < size().
    __CPROVER_assert(index < size_, "span index in bounds");
    return data_[index];
  }

 private:
  const int32_t* data_;
  size_t size_;
};

struct pair {
  pair() : first(0), second(0) {}
  pair(int32_t first_value, int32_t second_value) : first(first_value), second(second_value) {}
  int32_t first;
  int32_t second;
};

// An optional pair: std::nullopt, the empty one, or a pair given by its two
// values, which the copy returns in place of std::pair{...}: CBMC makes no
// implicit conversion on return.
class optional_pair {
 public:
  optional_pair() : has_value_(false), value_() {}
  optional_pair(int32_t first, int32_t second) : has_value_(true), value_(first, second) {}
  bool has_value() const { return has_value_; }
  pair value() const {
    // [optional.observe]: value() of an empty optional throws; here, fails.
    __CPROVER_assert(has_value_, "value() of a pair that is there");
    return value_;
  }

 private:
  bool has_value_;
  pair value_;
};
const optional_pair nullopt;

// [bit.count]: the number of consecutive 0 bits, starting from the least
// significant bit; 32 for zero.
inline int countr_zero(uint32_t x) {
  int zeros = 0;
  while (zeros < 32 && ((x >> zeros) & 1U) == 0) {
    ++zeros;
  }
  return zeros;
}

const int uint32_digits = 32;

}  // namespace proof
