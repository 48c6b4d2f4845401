// The lemmas that, together, prove find_odd_pair for every list of LENGTH
// values, every value and every order, which CBMC checks one at a time
// (tests/proof/prove.sh), each function a lemma:
// - fixed_order: the list a, b, p0, p0, p1, p1, ..., with a and b distinct,
//   gives a and b, the one with the split bit (the lowest bit where they
//   differ) set first. Any pi may equal a, b or another, so this is every
//   multiset in which exactly two distinct values occur an odd number of
//   times, in one order.
// - neighbours_swapped: swapping any two neighbours of any list changes
//   nothing that it gives. Every order is a product of such swaps, so every
//   order of such a multiset gives the same as the fixed one.
// - result_exists: any list gives a pair exactly where its combined XOR is
//   not zero, and so nothing where it is zero.
// An odd LENGTH never meets the precondition and is covered by the last
// two. "finder.hpp" is tests/proof/extract.sh's copy of the header's.
#include "finder.hpp"

int32_t nondet_int32();
size_t nondet_size();

namespace harness {

const size_t length = LENGTH;

// The XOR of every value, and its lowest set bit, by the harness's own
// arithmetic, not the finder's.
uint32_t combined(const int32_t* list) {
  uint32_t fold = 0;
  for (size_t index = 0; index < length; ++index) {
    fold ^= static_cast<uint32_t>(list[index]);
  }
  return fold;
}
uint32_t lowest_bit(uint32_t x) { return x & (~x + 1U); }

bool same(const proof::optional_pair& one, const proof::optional_pair& other) {
  if (one.has_value() != other.has_value()) {
    return false;
  }
  return !one.has_value() ||
         (one.value().first == other.value().first && one.value().second == other.value().second);
}

}  // namespace harness

using harness::combined;
using harness::length;
using harness::lowest_bit;
using harness::same;

void fixed_order() {
  int32_t list[length];
  const int32_t a = nondet_int32();
  const int32_t b = nondet_int32();
  __CPROVER_assume(length % 2 == 0 && a != b);
  list[0] = a;
  list[1] = b;
  for (size_t index = 2; index + 1 < length; index += 2) {
    list[index] = list[index + 1] = nondet_int32();
  }
  const proof::optional_pair result = find_odd_pair(proof::span(list, length));
  const uint32_t split = lowest_bit(static_cast<uint32_t>(a) ^ static_cast<uint32_t>(b));
  const bool a_first = (static_cast<uint32_t>(a) & split) != 0;
  __CPROVER_assert(result.has_value(), "two odd values give a pair");
  __CPROVER_assert(result.value().first == (a_first ? a : b), "the first has the split bit");
  __CPROVER_assert(result.value().second == (a_first ? b : a), "the second has it clear");
}

void neighbours_swapped() {
  int32_t list[length];
  int32_t swapped[length];
  for (size_t index = 0; index < length; ++index) {
    list[index] = nondet_int32();
  }
  const size_t at = nondet_size();
  __CPROVER_assume(at < length - 1);
  // Each value in its place but for the two at `at`, which change places.
  for (size_t index = 0; index < length; ++index) {
    swapped[index] = index == at       ? list[index + 1]
                     : index == at + 1 ? list[index - 1]
                                       : list[index];
  }
  __CPROVER_assert(
      same(find_odd_pair(proof::span(list, length)), find_odd_pair(proof::span(swapped, length))),
      "two neighbours swapped change nothing");
}

void result_exists() {
  int32_t list[length];
  for (size_t index = 0; index < length; ++index) {
    list[index] = nondet_int32();
  }
  __CPROVER_assert(find_odd_pair(proof::span(list, length)).has_value() == (combined(list) != 0),
                   "a pair exactly where the combined XOR is not zero");
}
