// The program's two lines written through another output path, each line
// flushed, for bench/startup.sh to set beside the program itself (std::printf
// and std::fflush): OUTPUT_PATH_IOSTREAM, the C++ streams, or
// OUTPUT_PATH_TO_CHARS, std::to_chars and std::fwrite, which format nothing
// at run time.

#include <cstdint>
#include <cstdlib>

#if defined(OUTPUT_PATH_IOSTREAM)
#include <iostream>

namespace {
bool write_line(std::int32_t value) {
  std::cout << value << '\n' << std::flush;
  return !std::cout.fail();
}
}  // namespace

#elif defined(OUTPUT_PATH_TO_CHARS)
#include <array>
#include <charconv>
#include <cstddef>
#include <cstdio>
#include <limits>

namespace {
bool write_line(std::int32_t value) {
  // Room for a sign, ten digits and the line end.
  std::array<char, std::numeric_limits<std::int32_t>::digits10 + 3> line{};
  char* const digits_end = std::to_chars(line.data(), line.data() + line.size() - 1, value).ptr;
  *digits_end = '\n';
  const auto length = static_cast<std::size_t>(digits_end - line.data()) + 1;
  return std::fwrite(line.data(), 1, length, stdout) == length && std::fflush(stdout) == 0;
}
}  // namespace

#else
#error "define OUTPUT_PATH_IOSTREAM or OUTPUT_PATH_TO_CHARS"
#endif

int main() { return write_line(5) && write_line(9) ? EXIT_SUCCESS : EXIT_FAILURE; }
