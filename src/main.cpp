// odd-pair: prints the two values that occur an odd number of times in its
// built-in list, one per line. It reads no input and takes no options.

#include <array>
#include <cerrno>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "odd_pair.hpp"

namespace {

// Writes one value in decimal and its line end, then flushes, so that a
// failure shows up here rather than at exit, after main has returned. The
// stream's error indicator is asked too: when the write under them fails,
// MinGW-w64's printf still reports success, and its fflush has nothing left
// to fail on.
[[nodiscard]] bool write_line(std::int32_t value) {
  // NOLINTNEXTLINE(*-pro-type-vararg): printf is the C library's formatted output
  return std::printf("%" PRId32 "\n", value) >= 0 && std::fflush(stdout) == 0 &&
         std::ferror(stdout) == 0;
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

  // Worked out by the compiler, which refuses to dereference an empty result.
  constexpr auto found = *find_odd_pair(list);

  errno = 0;
  if (write_line(found.first) && write_line(found.second)) {
    return EXIT_SUCCESS;
  }
  // Lost output is a failure, even for a program with nothing else to report.
  // If standard error fails too, there is nobody left to tell: the status
  // alone says it, so what these writes return is not looked at.
  const int write_errno = errno;
  (void)std::fputs("odd-pair: write error", stderr);
  if (write_errno != 0) {
    (void)std::fputs(": ", stderr);
    (void)std::fputs(std::strerror(write_errno), stderr);
  }
  (void)std::fputc('\n', stderr);
  return EXIT_FAILURE;
}
