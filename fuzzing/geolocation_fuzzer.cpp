// Fuzzes an IP-geolocation answer; see fuzzing/entry_points.h for what counts as sound.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "fuzzing/entry_points.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string fault = heist::fuzz::Geolocation(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!fault.empty()) {
    std::fprintf(stderr, "fuzz_geolocation: %s\n", fault.c_str());
    std::abort();
  }
  return 0;
}
