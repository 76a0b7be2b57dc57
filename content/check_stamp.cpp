/*
 * Reduces the content files to a 64-bit key and records a passed check as a small file whose name
 * carries that key. Looking up a mark never reads its text: the name decides, and outside the
 * browser the file's age as well. Key 0 means unreadable content, so both the lookup and the
 * writing turn it away.
 */
#include "content/check_stamp.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include "platform/cache_files.h"
#include "platform/private_files.h"

namespace heist::content {

namespace {

namespace fs = std::filesystem;

constexpr const char* kPrefix = "content-checked-";

std::string StampName(uint64_t key) {
  char name[48];
  // Sixteen zero-padded hex digits: key 255 gives content-checked-00000000000000ff. That is 32
  // characters, well within the buffer.
  std::snprintf(name, sizeof name, "%s%016llx", kPrefix, static_cast<unsigned long long>(key));
  return name;
}

bool HashFile(uint64_t& h, const fs::path& file, const std::string& name) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return false;
  // Both lengths go in ahead of the bytes to fix where the name ends. Without them, name "ab" with
  // content "c" would hash the same as name "a" with content "bc".
  const uint64_t sizes[2] = {name.size(), bytes.size()};
  h = engine::Fnv1a(h, sizes, sizeof sizes);
  h = engine::Fnv1a(h, name.data(), name.size());
  h = engine::Fnv1a(h, bytes.data(), bytes.size());
  return true;
}

// The names of the regular files in `dir` with `extension` (any when empty), sorted.
bool ListFiles(const fs::path& dir, const std::string& extension, std::vector<std::string>& names) {
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file() && (extension.empty() || it->path().extension() == extension))
      names.push_back(it->path().filename().string());
  // A directory is listed in no guaranteed order, and the key depends on the order of hashing, so
  // unsorted names could give unchanged files a new key.
  std::sort(names.begin(), names.end());
  return !ec;
}

}  // namespace

uint64_t CheckedContentKey(const std::string& contentDir) {
  const fs::path root(contentDir);
  // The mark's own format is part of the key: a new one never reads an old mark.
  uint64_t h = engine::Fnv1a(engine::kFnvBasis, "check-stamp-1", 13);
  for (const char* catalogue : {"catalogues/materials.json", "catalogues/themes.json"})
    if (!HashFile(h, root / catalogue, catalogue)) return 0;
  std::vector<std::string> levels, models;
  if (!ListFiles(root / "levels", ".json", levels) || !ListFiles(root / "models", "", models)) return 0;
  for (const std::string& level : levels)
    if (!HashFile(h, root / "levels" / level, "levels/" + level)) return 0;
  for (const std::string& model : models) {
    const uint64_t size = model.size();
    h = engine::Fnv1a(engine::Fnv1a(h, &size, sizeof size), model.data(), model.size());
  }
  // A hash that happens to be 0 becomes 1, because callers read 0 as a failure.
  return h == 0 ? 1 : h;
}

bool HasCheckStamp(uint64_t key) {
  if (key == 0) return false;
  const std::string name = StampName(key);
#if defined(__EMSCRIPTEN__)
  // The page packs the mark its own build left on the very files packed beside it.
  std::error_code ec;
  return fs::is_regular_file(fs::path("/content-mark") / name, ec);
#else
  for (const fs::path& dir : {engine::ProgramFolder(), engine::UserCacheFolder()})
    if (!dir.empty() && engine::IsNoOlderThanProgram(dir / name)) return true;
  return false;
#endif
}

bool WriteCheckStamp(const fs::path& dir, uint64_t key, std::string& error) {
  std::error_code ec;
  if (key == 0) {
    error = std::string("the content cannot be read whole");
    return false;
  }
  if (!engine::CreatePrivateDirectories(dir, ec)) {
    error = std::string("cannot make folder '") + dir.string() + "': " + ec.message();
    return false;
  }
  const std::string name = StampName(key);
  std::vector<std::string> present;
  ListFiles(dir, "", present);
  // Tidying is best effort: a failed listing or removal does not stop the new mark from being
  // written. The rfind from position 0 matches only names that begin with the prefix, so other
  // files in the folder stay.
  for (const std::string& other : present)
    if (other != name && other.rfind(kPrefix, 0) == 0) fs::remove(dir / other, ec);
  const std::string file = (dir / name).string();
  if (!engine::WritePrivateFile(file, "the level checks passed on this content\n")) {
    error = std::string("cannot write '") + file + "'";
    return false;
  }
  return true;
}

}  // namespace heist::content
