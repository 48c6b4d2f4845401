// odd-pair: prints the two values that occur an odd number of times in its
// built-in list, one per line. It reads no input and takes no options.

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "odd_pair.hpp"

namespace {

// Writes one value and its line end, then flushes, so that a failure shows
// up here rather than in the stream's teardown after main has returned.
bool write_line(std::int32_t value) {
  std::cout << value << '\n' << std::flush;
  return !std::cout.fail();
}

}  // namespace

// The command line is deliberately not looked at, so main takes no parameters.
int main() {
  // The list to search. Change it freely: its length follows the values, and
  // the build fails unless exactly two distinct values occur an odd number of
  // times.
  constexpr auto list = std::to_array<std::int32_t>({1, 2, 1, 2, 3, 5, 3, 9});
  static_assert(has_exactly_two_odd_values(list),
                "the built-in list must hold exactly two distinct values that occur an odd "
                "number of times");

  const auto [first, second] = *find_odd_pair(list);

  errno = 0;
  if (write_line(first) && write_line(second)) {
    return EXIT_SUCCESS;
  }
  // Lost output is a failure, even for a program with nothing else to report.
  const int write_errno = errno;
  std::cerr << "odd-pair: write error";
  if (write_errno != 0) {
    std::cerr << ": " << std::strerror(write_errno);
  }
  std::cerr << '\n';
  return EXIT_FAILURE;
}
