#pragma once
// The persistent key-value store: strings and 32-bit integers by key.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace engine {

using PrefsValue = std::variant<int32_t, std::string>;

/// Where committed prefs live. Commit writes the whole change set at once: after a crash the
/// store holds either everything of a commit or nothing of it.
class PrefsBackend {
 public:
  virtual ~PrefsBackend() = default;
  /// Every committed entry, read once when the store opens.
  virtual std::map<std::string, PrefsValue> LoadAll() = 0;
  /// Applies writes (a value) and deletions (nullopt) durably; returns false on failure.
  virtual bool Commit(const std::map<std::string, std::optional<PrefsValue>>& changes) = 0;
  /// True while the store cannot take commits (it could not be opened for writing); a later
  /// Commit tries again.
  virtual bool isUnavailable() const { return false; }
};

/// Keeps entries in memory only (tests; the browser build syncs its own way).
std::unique_ptr<PrefsBackend> MakeMemoryPrefsBackend();
/// A SQLite database at `path` (created if missing). A file that is not a readable store is
/// moved aside to "<path>.corrupt-<n>" with an error line naming it, and a fresh store starts.
/// A store that can be read but not written (a full disk, a read-only file or folder) gives its
/// entries, and every Commit tries to open it for writing again; one that cannot even be read
/// (or is not a file) is never written this run, so what it holds is never overwritten.
std::unique_ptr<PrefsBackend> MakeSqlitePrefsBackend(const std::string& path);

/// The world's prefs. Writes are held in memory until Save, which commits them in one step.
class PrefsStore {
 public:
  explicit PrefsStore(std::unique_ptr<PrefsBackend> backend);
  bool HasKey(const std::string& key) const;
  std::string GetString(const std::string& key, const std::string& fallback = "") const;
  int32_t GetInt(const std::string& key, int32_t fallback = 0) const;
  void SetString(const std::string& key, const std::string& value);
  void SetInt(const std::string& key, int32_t value);
  void DeleteKey(const std::string& key);
  void DeleteAll();
  /// Commits pending writes; false (with an error line) when the backend failed, in which case
  /// the writes stay pending for the next Save.
  bool Save();
  bool hasPendingWrites() const { return !pending_.empty(); }
  /// True while what is set may not reach the disk: the store cannot be written, or the last
  /// save failed. The values stay in memory, and the next Save tries again.
  bool savesFailing() const { return lastSaveFailed_ || backend_->isUnavailable(); }

 private:
  std::unique_ptr<PrefsBackend> backend_;
  std::map<std::string, PrefsValue> values_;
  std::map<std::string, std::optional<PrefsValue>> pending_;
  bool lastSaveFailed_ = false;
};

/// The engine's prefs calls, on the current world's store.
class Prefs {
 public:
  static bool HasKey(const std::string& key);
  static std::string GetString(const std::string& key, const std::string& fallback = "");
  static int32_t GetInt(const std::string& key, int32_t fallback = 0);
  static void SetString(const std::string& key, const std::string& value);
  static void SetInt(const std::string& key, int32_t value);
  static void DeleteKey(const std::string& key);
  static void DeleteAll();
  static bool Save();
  static bool savesFailing();
};

}  // namespace engine
