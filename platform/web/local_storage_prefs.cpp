/*
 * Keeps prefs as one JSON object under a single local storage key, reached through small
 * JavaScript functions. LoadAll parses that text into a map and remembers it; Commit lays the
 * changes over the remembered map and rewrites the whole item. LoadAll therefore has to run before
 * the first Commit, or entries already stored would be overwritten by the changes alone.
 */
#include <emscripten.h>

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "platform/json_text.h"
#include "platform/log.h"
#include "platform/web/browser.h"

namespace engine::browser {
namespace {

// Returns a malloc'ed copy of the stored text, or null when there is none or storage is unusable
// (then *failed is set).
EM_JS(char*, StorageGet, (const char* key, int* failed), {
  try {
    const v = window.localStorage.getItem(UTF8ToString(key));
    if (v === null) return 0;
    // lengthBytesUTF8 leaves out the terminating zero, so "é" needs 2 + 1 = 3 bytes.
    const n = lengthBytesUTF8(v) + 1;
    const p = _malloc(n);
    stringToUTF8(v, p, n);
    return p;
  } catch (e) {
    // HEAP32 is indexed in 4-byte units, so byte address 1024 becomes index 256.
    HEAP32[failed >> 2] = 1;
    return 0;
  }
});

EM_JS(int, StorageSet, (const char* key, const char* value), {
  try {
    window.localStorage.setItem(UTF8ToString(key), UTF8ToString(value));
    return 1;
  } catch (e) {
    return 0;
  }
});

class LocalStoragePrefsBackend final : public PrefsBackend {
 public:
  explicit LocalStoragePrefsBackend(std::string key) : key_(std::move(key)) {}

  std::map<std::string, PrefsValue> LoadAll() override {
    std::map<std::string, PrefsValue> out;
    int failed = 0;
    char* raw = StorageGet(key_.c_str(), &failed);
    if (failed) Log::Error("prefs: the browser's local storage cannot be read; prefs are kept for this visit only");
    if (!raw) return out;
    const std::string text(raw);
    std::free(raw);
    std::string fault;
    const std::optional<nlohmann::json> parsed = ParseJson(text, fault);
    const nlohmann::json doc = parsed ? *parsed : nlohmann::json();
    if (!doc.is_object()) {
      Log::Error("prefs: local storage item '" + key_ + "' is not a prefs record; starting with empty prefs");
      return out;
    }
    for (const auto& [name, value] : doc.items()) {
      if (value.is_number_integer()) {
        const int64_t n = value.get<int64_t>();
        // Integers outside 32 bits, such as 2147483648, are skipped, as are fractions, booleans
        // and nested values; the next successful Commit then drops them from storage too.
        if (n >= INT32_MIN && n <= INT32_MAX) out[name] = static_cast<int32_t>(n);
      } else if (value.is_string()) {
        out[name] = value.get<std::string>();
      }
    }
    committed_ = std::move(out);
    return committed_;
  }

  bool Commit(const std::map<std::string, std::optional<PrefsValue>>& changes) override {
    // Changes go into a copy, so a refused write leaves committed_ matching what storage still
    // holds.
    std::map<std::string, PrefsValue> next = committed_;
    for (const auto& [name, value] : changes) {
      // An empty optional means the entry is deleted.
      if (value) next[name] = *value;
      else next.erase(name);
    }
    nlohmann::json doc = nlohmann::json::object();
    for (const auto& [name, value] : next) {
      if (const auto* n = std::get_if<int32_t>(&value)) doc[name] = *n;
      else doc[name] = std::get<std::string>(value);
    }
    // Invalid UTF-8 in a string is replaced rather than failing the whole commit.
    const std::string text = doc.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (!StorageSet(key_.c_str(), text.c_str())) return false;
    committed_ = std::move(next);
    return true;
  }

 private:
  std::string key_;
  std::map<std::string, PrefsValue> committed_;
};

}  // namespace

std::unique_ptr<PrefsBackend> MakeLocalStoragePrefsBackend(const std::string& key) {
  return std::make_unique<LocalStoragePrefsBackend>(key);
}

}  // namespace engine::browser
