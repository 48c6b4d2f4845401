// odd-pair: prints the two values that occur an odd number of times in its
// built-in list, one per line. It reads no input and takes no options.

#include <array>
#include <cerrno>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "odd_pair.hpp"

namespace {

// Writes one value in decimal and its line end, then flushes, so that a
// failure shows up here rather than at exit, after main has returned.
// std::to_chars and std::fwrite rather than iostreams: setting up the
// standard streams and their locale would cost the program several times
// its whole start-up.
bool write_line(std::int32_t value) {
  // Room for a sign, ten digits and the line end.
  std::array<char, std::numeric_limits<std::int32_t>::digits10 + 3> line{};
  char* const digits_end = std::to_chars(line.data(), line.data() + line.size() - 1, value).ptr;
  *digits_end = '\n';
  const auto length = static_cast<std::size_t>(digits_end - line.data()) + 1;
  return std::fwrite(line.data(), 1, length, stdout) == length && std::fflush(stdout) == 0;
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
