// The finder's extra memory is a handful of scalars: it must not allocate,
// however long the list. This file replaces the global operator new and
// operator delete for the whole test program so that it can count.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <utility>
#include <vector>

#include "odd_pair.hpp"

namespace {
// Counts every call of a replaced operator new; the tests run on one thread.
std::size_t allocations = 0;  // NOLINT(*-avoid-non-const-global-variables): it must change

// A replacement operator new has to get its memory from somewhere below new.
// NOLINTBEGIN(*-no-malloc, *-owning-memory)
void* allocate(std::size_t size) noexcept {
  ++allocations;
  // malloc(0) may return null; operator new may not.
  return std::malloc(size == 0 ? 1 : size);
}
}  // namespace

// Every form that is not over-aligned is replaced, each new by allocate and
// each delete by free, so that they pair whichever forms a caller uses: a
// sanitizer's runtime replaces them all as well, and its nothrow new, say,
// freed by this delete would be a mismatch. Each is kept out of line: GCC,
// seeing malloc inlined for a new or free for a delete, would take the
// pair for a mismatch.
[[gnu::noinline]] void* operator new(std::size_t size) {
  if (void* memory = allocate(size)) {
    return memory;
  }
  throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](std::size_t size) { return operator new(size); }
[[gnu::noinline]] void* operator new(std::size_t size, const std::nothrow_t& /*tag*/) noexcept {
  return allocate(size);
}
[[gnu::noinline]] void* operator new[](std::size_t size, const std::nothrow_t& /*tag*/) noexcept {
  return allocate(size);
}

[[gnu::noinline]] void operator delete(void* memory) noexcept { std::free(memory); }
[[gnu::noinline]] void operator delete[](void* memory) noexcept { std::free(memory); }
[[gnu::noinline]] void operator delete(void* memory, std::size_t /*size*/) noexcept {
  std::free(memory);
}
[[gnu::noinline]] void operator delete[](void* memory, std::size_t /*size*/) noexcept {
  std::free(memory);
}
[[gnu::noinline]] void operator delete(void* memory, const std::nothrow_t& /*tag*/) noexcept {
  std::free(memory);
}
[[gnu::noinline]] void operator delete[](void* memory, const std::nothrow_t& /*tag*/) noexcept {
  std::free(memory);
}
// NOLINTEND(*-no-malloc, *-owning-memory)

namespace {

TEST(finder_memory, allocates_nothing) {
  for (const std::size_t paired_elements : {std::size_t{0}, std::size_t{1} << 20}) {
    const std::size_t before_list = allocations;
    std::vector<std::int32_t> list(paired_elements, 7);
    list.push_back(5);
    list.push_back(9);
    ASSERT_GT(allocations, before_list) << "the counting operator new is not in use";

    const std::size_t before = allocations;
    const auto found = find_odd_pair(list);
    EXPECT_EQ(allocations, before) << list.size() << " elements";
    EXPECT_EQ(found, std::pair(5, 9));
  }
}

}  // namespace
