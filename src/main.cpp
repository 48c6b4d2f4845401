// odd-pair: prints the two values that occur an odd number of times in its
// built-in list, one per line. It reads no input and takes no options.

#include <array>
#include <cerrno>
#include <cinttypes>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "odd_pair.hpp"

// The list to search. Change it freely: its length follows the values, and
// the build fails, right below, unless exactly two distinct values occur an
// odd number of times. The tests build the program with lists of their own
// by defining ODD_PAIR_LIST on the compiler's command line.
#ifndef ODD_PAIR_LIST
// NOLINTNEXTLINE(*-macro-usage): a list that the compiler's command line can replace
#define ODD_PAIR_LIST 1, 2, 1, 2, 3, 5, 3, 9
#endif

namespace {

// How many values the list holds, counted before any is converted, so that
// a value that std::int32_t cannot hold is reported once, at the list, and
// an empty list is refused for what it lacks.
template <typename... values>
consteval std::size_t count_of(values... /*counted, not read*/) {
  return sizeof...(values);
}
constexpr std::array<std::int32_t, count_of(ODD_PAIR_LIST)> built_in_list{ODD_PAIR_LIST};
constexpr bool list_is_valid = has_exactly_two_odd_values(built_in_list);
static_assert(list_is_valid,
              "ODD_PAIR_LIST, the built-in list, must hold exactly two distinct values that occur "
              "an odd number of times");

// The pair, worked out by the compiler, which refuses to dereference an empty
// result. A list that the check above refuses is not searched, so that no
// second error follows the first.
constexpr auto found =
    list_is_valid ? *find_odd_pair(built_in_list) : std::pair<std::int32_t, std::int32_t>{};

// Writes one value in decimal and its line end, then flushes, so that a
// failure shows up at the line that failed. The stream's error indicator is
// asked too: when the write under them fails, MinGW-w64's printf still
// reports success, and its fflush has nothing left to fail on.
[[nodiscard]] bool write_line(std::int32_t value) {
  // NOLINTNEXTLINE(*-pro-type-vararg): printf is the C library's formatted output
  return std::printf("%" PRId32 "\n", value) >= 0 && std::fflush(stdout) == 0 &&
         std::ferror(stdout) == 0;
}

}  // namespace

// The command line is deliberately not looked at, so main takes no parameters.
int main() {
  // Standard output is closed here, not by the C library at exit, which
  // tells nobody when that close fails: some file systems, NFS among them,
  // report a failed write only then.
  errno = 0;
  // NOLINTNEXTLINE(*-owning-memory): stdout is the C library's stream, closed once, at the end
  if (write_line(found.first) && write_line(found.second) && std::fclose(stdout) == 0) {
    return EXIT_SUCCESS;
  }
  // Lost output is a failure, even for a program with nothing else to report.
  // errno is read at once, before anything else can change it, and the
  // diagnostic is one write. If that write fails too, there is nobody left
  // to tell: the status alone says it, so what it returns is not looked at.
  const int write_errno = errno;
  // NOLINTNEXTLINE(*-pro-type-vararg): fprintf is the C library's formatted output
  (void)std::fprintf(stderr, "odd-pair: write error%s%s\n", write_errno != 0 ? ": " : "",
                     write_errno != 0 ? std::strerror(write_errno) : "");
  return EXIT_FAILURE;
}
