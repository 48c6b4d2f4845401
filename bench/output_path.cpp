// The program's two lines written through another of the standard library's
// output paths, each line flushed, for bench/startup.sh to set beside the
// program itself (std::to_chars and std::fwrite). OUTPUT_PATH_IOSTREAM or
// OUTPUT_PATH_PRINTF picks the path.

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

#elif defined(OUTPUT_PATH_PRINTF)
#include <cinttypes>
#include <cstdio>

namespace {
bool write_line(std::int32_t value) {
  // NOLINTNEXTLINE(*-pro-type-vararg): printf itself is what is measured
  return std::printf("%" PRId32 "\n", value) >= 0 && std::fflush(stdout) == 0;
}
}  // namespace

#else
#error "define OUTPUT_PATH_IOSTREAM or OUTPUT_PATH_PRINTF"
#endif

int main() { return write_line(5) && write_line(9) ? EXIT_SUCCESS : EXIT_FAILURE; }
