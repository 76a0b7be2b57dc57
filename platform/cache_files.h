#pragma once
// Where the program keeps files it can always make again (the glyph atlas, the content's check
// marks), and where the build leaves the ones it made ahead, beside the program.
#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace engine {

/// HEIST_CACHE_DIR when set, else $XDG_CACHE_HOME/heist, else ~/.cache/heist; empty when none of
/// them is set, and in the browser (whose storage is for the player's progress).
std::filesystem::path UserCacheFolder();

/// The running program's folder, where the build leaves what it made ahead; empty when unknown,
/// in the browser, and when HEIST_CACHE_DIR names the one folder to use.
std::filesystem::path ProgramFolder();

/// Whether `file` exists and was written no earlier than the running program: a file the build
/// made before relinking the program may describe an older program. False in the browser.
bool IsNoOlderThanProgram(const std::filesystem::path& file);

/// 64-bit FNV-1a over `n` bytes, continuing from `h` (start with kFnvBasis).
inline constexpr uint64_t kFnvBasis = 14695981039346656037ull;
inline uint64_t Fnv1a(uint64_t h, const void* data, size_t n) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
  return h;
}

}  // namespace engine
