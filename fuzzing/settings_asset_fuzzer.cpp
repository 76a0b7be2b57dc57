// Fuzzes the SDK settings asset; see fuzzing/entry_points.h for what counts as sound.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "fuzzing/entry_points.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string fault = heist::fuzz::SettingsAsset(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!fault.empty()) {
    std::fprintf(stderr, "fuzz_settings_asset: %s\n", fault.c_str());
    std::abort();
  }
  return 0;
}
