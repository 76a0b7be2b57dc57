/*
 * Resolves cache locations from environment variables and the /proc/self/exe link, and compares
 * file times against the running executable. Lookup failures come back as an empty path or false,
 * so callers test for those instead of catching exceptions. An Emscripten build returns just that,
 * without consulting the environment or the file system.
 */
#include "platform/cache_files.h"

#include <cstdlib>
#include <system_error>

namespace engine {

namespace {

#if !defined(__EMSCRIPTEN__)
std::filesystem::path ProgramFile() {
  std::error_code ec;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : self;
}
#endif

}  // namespace

std::filesystem::path UserCacheFolder() {
#if defined(__EMSCRIPTEN__)
  return {};
#else
  // A variable set to an empty string counts as unset; otherwise an empty HOME would give the
  // relative path .cache/heist.
  if (const char* d = std::getenv("HEIST_CACHE_DIR"); d && *d) return d;
  if (const char* x = std::getenv("XDG_CACHE_HOME"); x && *x) return std::filesystem::path(x) / "heist";
  if (const char* home = std::getenv("HOME"); home && *home) return std::filesystem::path(home) / ".cache" / "heist";
  return {};
#endif
}

std::filesystem::path ProgramFolder() {
#if defined(__EMSCRIPTEN__)
  return {};
#else
  if (const char* d = std::getenv("HEIST_CACHE_DIR"); d && *d) return {};
  const std::filesystem::path self = ProgramFile();
  return self.empty() ? self : self.parent_path();
#endif
}

bool IsNoOlderThanProgram(const std::filesystem::path& file) {
#if defined(__EMSCRIPTEN__)
  (void)file;
  return false;
#else
  const std::filesystem::path self = ProgramFile();
  if (self.empty()) return false;
  std::error_code ec;
  const auto written = std::filesystem::last_write_time(file, ec);
  if (ec) return false;
  const auto built = std::filesystem::last_write_time(self, ec);
  // Equal times pass, so a file stamped in the same clock tick as the program is accepted.
  return !ec && written >= built;
#endif
}

}  // namespace engine
