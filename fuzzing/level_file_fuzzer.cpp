// Fuzzes the level file reader; see fuzzing/entry_points.h for what counts as sound.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "fuzzing/entry_points.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string fault = heist::fuzz::LevelFile(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!fault.empty()) {
    std::fprintf(stderr, "fuzz_level_file: %s\n", fault.c_str());
    std::abort();
  }
  return 0;
}
