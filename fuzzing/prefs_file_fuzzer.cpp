// Fuzzes the file under the SQLite prefs store; see fuzzing/entry_points.h for what counts as sound.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "fuzzing/entry_points.h"

namespace {
// One folder per process (./fuzz may run jobs side by side), under $TMPDIR; ./fuzz points that at
// a memory file system when there is one, since every input is written, synced and read back.
const std::filesystem::path& Folder() {
  struct Owned {
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("heist-fuzz-prefs-" + std::to_string(::getpid()));
    ~Owned() {
      std::error_code ec;
      std::filesystem::remove_all(dir, ec);
    }
  };
  static const Owned owned;
  return owned.dir;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string fault =
      heist::fuzz::PrefsFile(std::string_view(reinterpret_cast<const char*>(data), size), Folder());
  if (!fault.empty()) {
    std::fprintf(stderr, "fuzz_prefs_file: %s\n", fault.c_str());
    std::abort();
  }
  return 0;
}
