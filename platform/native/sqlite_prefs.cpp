// The native prefs backend: one SQLite database file in the data dir. The browser build has no
// SQLite and brings its own backend (platform/web/local_storage_prefs.cpp).
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <system_error>
#include <utility>

#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/private_files.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Stored in the kind column; the numbers are part of the file format.
constexpr int kKindInt = 0;
constexpr int kKindString = 1;

// SQLite keeps these beside the database; they belong to it and travel with it.
constexpr const char* kSideFileSuffixes[] = {"-wal", "-journal", "-shm"};

enum class OpenOutcome { Ok, Unreadable, Failed };

// Only these mean the file itself is bad; anything else (locked, I/O, no space) may pass, and
// moving a healthy store aside on such an error would lose the player's progress. SQLITE_ERROR
// here comes from what the file holds: a format this SQLite cannot read, or a schema that
// clashes with ours (say an index named "prefs"); kept, such a file would leave every run with
// prefs in memory only. A store is a few kilobytes: running out of memory (or over SQLite's
// size limits) while reading one means that its pages claim sizes they do not have.
bool IsUnreadable(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_ERROR || primary == SQLITE_FORMAT ||
         primary == SQLITE_NOMEM || primary == SQLITE_TOOBIG;
}

class Statement {
 public:
  Statement() = default;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement() { sqlite3_finalize(stmt_); }

  int Prepare(sqlite3* db, std::string_view sql) {
    sqlite3_finalize(stmt_);
    stmt_ = nullptr;
    return sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr);
  }
  sqlite3_stmt* get() const { return stmt_; }
  void Finalize() {
    sqlite3_finalize(stmt_);
    stmt_ = nullptr;
  }
  // Ready for the next use; Step has already returned any error.
  void Reset() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }
  int Step() { return sqlite3_step(stmt_); }
  void BindText(int index, const std::string& text) {
    sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
  }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

std::string ColumnBytes(sqlite3_stmt* stmt, int column) {
  const auto* bytes = static_cast<const char*>(sqlite3_column_blob(stmt, column));
  const int size = sqlite3_column_bytes(stmt, column);
  return bytes ? std::string(bytes, static_cast<size_t>(size)) : std::string();
}

bool Exists(const fs::path& p) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(p, ec));
}

// True for a missing or empty file (SQLite makes a fresh database of it) and for any file that
// starts as SQLite's files do; a healthy store never loses those bytes, even mid-write.
bool HasDatabaseHeader(const std::string& path) {
  static constexpr char kMagic[] = "SQLite format 3";  // with its NUL: 16 bytes
  std::ifstream in(path, std::ios::binary);
  if (!in) return true;  // absent, or unreadable: SQLite reports that better
  char header[sizeof kMagic] = {};
  in.read(header, sizeof header);
  if (in.gcount() == 0) return true;
  return in.gcount() == sizeof header && std::memcmp(header, kMagic, sizeof header) == 0;
}

class SqlitePrefsBackend final : public PrefsBackend {
 public:
  /// `readOnly` opens the store only to read what it holds (it may not be written now); `retry`
  /// marks an open tried again every few seconds, which says nothing it said at launch.
  explicit SqlitePrefsBackend(std::string path, bool readOnly = false, bool retry = false)
      : path_(std::move(path)), readOnly_(readOnly), retry_(retry) {}
  ~SqlitePrefsBackend() override { Close(); }

  /// Opens the file and reads every entry; on failure `reason` says why and nothing stays open.
  OpenOutcome Open(std::string& reason) {
    const OpenOutcome outcome = TryOpen(reason);
    if (outcome != OpenOutcome::Ok) Close();
    return outcome;
  }

  std::map<std::string, PrefsValue> LoadAll() override {
    if (loaded_) {
      std::map<std::string, PrefsValue> entries = std::move(*loaded_);
      loaded_.reset();
      return entries;
    }
    std::map<std::string, PrefsValue> entries;
    if (const int rc = ReadAll(entries); rc != SQLITE_DONE)
      Log::Error("prefs: cannot read '" + path_ + "' (" + sqlite3_errstr(rc) + ")");
    return entries;
  }

  bool Commit(const std::map<std::string, std::optional<PrefsValue>>& changes) override {
    if (changes.empty()) return true;
    loaded_.reset();  // read at open; stale from here on
    // IMMEDIATE takes the write lock up front, so a busy file fails here rather than mid-way.
    int rc = Run(begin_);
    for (auto it = changes.begin(); rc == SQLITE_DONE && it != changes.end(); ++it) {
      const auto& [key, value] = *it;
      if (!value) {
        erase_.BindText(1, key);
        rc = Run(erase_);
        continue;
      }
      upsert_.BindText(1, key);
      if (const auto* number = std::get_if<int32_t>(&*value)) {
        sqlite3_bind_int(upsert_.get(), 2, kKindInt);
        sqlite3_bind_int(upsert_.get(), 3, *number);
      } else {
        sqlite3_bind_int(upsert_.get(), 2, kKindString);
        upsert_.BindText(4, std::get<std::string>(*value));
      }
      rc = Run(upsert_);
    }
    if (rc == SQLITE_DONE) rc = Run(commit_);
    if (rc == SQLITE_DONE) return true;
    const std::string message = sqlite3_errmsg(db_);
    // A failed COMMIT can leave the transaction open; it must not swallow the next Commit.
    if (!sqlite3_get_autocommit(db_)) Run(rollback_);
    Log::Error("prefs: cannot commit to '" + path_ + "' (" + message + ")");
    return false;
  }

 private:
  OpenOutcome TryOpen(std::string& reason) {
    // SQLite would treat side files beside a foreign file as its own, and may delete a journal
    // it cannot use, so such a file is turned away before SQLite sees it.
    if (!HasDatabaseHeader(path_)) {
      reason = "file is not a database";
      return OpenOutcome::Unreadable;
    }
    if (!readOnly_) MakePrivate();
    int rc = readOnly_ ? OpenToRead() : sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) return Fail(rc, reason);
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, 2000);

    // Checks come before anything that writes, so a file moved aside keeps the bytes it had.
    Statement check;
    // The full check, not quick_check: that one skips whether the key index matches the rows,
    // and a store whose index is broken reads well but fails every commit.
    if ((rc = check.Prepare(db_, "PRAGMA integrity_check(1)")) != SQLITE_OK) return Fail(rc, reason);
    if ((rc = check.Step()) != SQLITE_ROW) return Fail(rc, reason);
    if (std::string verdict = ColumnBytes(check.get(), 0); verdict != "ok") {
      reason = "integrity check: " + verdict;
      return OpenOutcome::Unreadable;
    }
    check.Finalize();

    // SQLite opens a file it may not write read-only rather than failing. The header can say so
    // (written by a format this SQLite may read but not change): a file we can write that still
    // opens read-only is not a store we can use. One the system will not let us write is left
    // alone, as the player may mean to lift that.
    if (!readOnly_ && sqlite3_db_readonly(db_, "main") == 1) {
      if (::access(path_.c_str(), W_OK) == 0) {
        reason = "file is in a format this SQLite can only read";
        return OpenOutcome::Unreadable;
      }
      reason = "file is read-only";
      return OpenOutcome::Failed;
    }

    bool hasTable = false;
    if (const OpenOutcome layout = CheckLayout(hasTable, reason); layout != OpenOutcome::Ok) return layout;
    if (readOnly_) {
      if (!hasTable) {
        loaded_.emplace();  // a database without our table holds nothing of ours
        return OpenOutcome::Ok;
      }
      if ((rc = select_.Prepare(db_, "SELECT key, kind, int_value, text_value FROM prefs")) != SQLITE_OK)
        return Fail(rc, reason);
      std::map<std::string, PrefsValue> entries;
      if ((rc = ReadAll(entries)) != SQLITE_DONE) return Fail(rc, reason);
      loaded_ = std::move(entries);
      return OpenOutcome::Ok;
    }

    // WAL with FULL sync: each commit is on disk when Commit returns, and a kill mid-commit
    // leaves the previous commit intact. Where WAL is unavailable SQLite keeps its rollback
    // journal, which gives the same guarantees.
    if ((rc = Exec("PRAGMA journal_mode=WAL")) != SQLITE_OK) return Fail(rc, reason);
    if ((rc = Exec("PRAGMA synchronous=FULL")) != SQLITE_OK) return Fail(rc, reason);
    if (!hasTable) {
      rc = Exec(
          "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, "
          "int_value INTEGER, text_value TEXT)");
      if (rc != SQLITE_OK) return Fail(rc, reason);
    }

    const std::pair<Statement*, std::string_view> statements[] = {
        {&select_, "SELECT key, kind, int_value, text_value FROM prefs"},
        {&upsert_, "INSERT OR REPLACE INTO prefs(key, kind, int_value, text_value) VALUES(?1, ?2, ?3, ?4)"},
        {&erase_, "DELETE FROM prefs WHERE key = ?1"},
        {&begin_, "BEGIN IMMEDIATE"},
        {&commit_, "COMMIT"},
        {&rollback_, "ROLLBACK"},
    };
    for (const auto& [statement, sql] : statements)
      if ((rc = statement->Prepare(db_, sql)) != SQLITE_OK) return Fail(rc, reason);

    std::map<std::string, PrefsValue> entries;
    if ((rc = ReadAll(entries)) != SQLITE_DONE) return Fail(rc, reason);
    loaded_ = std::move(entries);
    return OpenOutcome::Ok;
  }

  // Reading needs SQLite's shared-memory file beside a store in WAL mode, which a read-only
  // folder or a full disk cannot take; with no log beside it holding commits (none, or an empty
  // one left by a failed open), the database file alone holds everything, and it can be read as
  // an unchanging file.
  int OpenToRead() {
    int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr);
    if (rc == SQLITE_OK) {
      Statement probe;
      rc = probe.Prepare(db_, "SELECT count(*) FROM sqlite_schema");
      if (rc == SQLITE_OK) rc = probe.Step() == SQLITE_ROW ? SQLITE_OK : sqlite3_errcode(db_);
    }
    std::error_code ec;
    if (rc == SQLITE_OK || (Exists(path_ + "-wal") && fs::file_size(path_ + "-wal", ec) != 0)) return rc;
    Close();
    std::string uri = "file:";
    for (const char c : path_) {
      if (c == '?' || c == '#' || c == '%') {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(c));
        uri += hex;
      } else {
        uri += c;
      }
    }
    uri += "?immutable=1";
    return sqlite3_open_v2(uri.c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
  }

  // The store holds the player's progress and consent: owner only. SQLite gives its -wal,
  // -journal and -shm files the mode of the database, so creating the database empty with that
  // mode (SQLite takes an empty file as a fresh database) covers them too; files left by an
  // older build are narrowed here.
  void MakePrivate() {
    const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kPrivateFileMode);
    if (fd >= 0) ::close(fd);
    bool ok = MakeFilePrivate(path_);
    for (const char* suffix : kSideFileSuffixes) ok = MakeFilePrivate(path_ + suffix) && ok;
    if (!ok && !retry_) Log::Warning("prefs: cannot make '" + path_ + "' readable by its owner only");
  }

  // A table of another shape (an older or foreign file) would take our writes wrongly: without
  // the key as its primary key, replacing an entry would add a second row instead.
  OpenOutcome CheckLayout(bool& hasTable, std::string& reason) {
    Statement info;
    int rc = info.Prepare(db_, "SELECT name, pk FROM pragma_table_info('prefs')");
    if (rc != SQLITE_OK) return Fail(rc, reason);
    int found = 0;
    bool keyIsPrimary = false, otherPrimary = false;
    while ((rc = info.Step()) == SQLITE_ROW) {
      hasTable = true;
      const std::string name = ColumnBytes(info.get(), 0);
      const bool primary = sqlite3_column_int(info.get(), 1) != 0;
      if (name == "key") keyIsPrimary = primary;
      if (name != "key" && primary) otherPrimary = true;
      if (name == "key" || name == "kind" || name == "int_value" || name == "text_value") ++found;
    }
    if (rc != SQLITE_DONE) return Fail(rc, reason);
    if (hasTable && (found != 4 || !keyIsPrimary || otherPrimary)) {
      reason = "table 'prefs' has an unexpected layout";
      return OpenOutcome::Unreadable;
    }
    return OpenOutcome::Ok;
  }

  int ReadAll(std::map<std::string, PrefsValue>& entries) {
    int rc;
    while ((rc = select_.Step()) == SQLITE_ROW) {
      sqlite3_stmt* row = select_.get();
      std::string key = ColumnBytes(row, 0);
      const int kind = sqlite3_column_int(row, 1);
      const sqlite3_int64 number = sqlite3_column_int64(row, 2);
      if (kind == kKindInt && sqlite3_column_type(row, 2) == SQLITE_INTEGER && number >= INT32_MIN &&
          number <= INT32_MAX) {
        entries[std::move(key)] = static_cast<int32_t>(number);
      } else if (kind == kKindString && sqlite3_column_type(row, 3) != SQLITE_NULL) {
        entries[std::move(key)] = ColumnBytes(row, 3);
      } else {
        // Not something this build wrote; the rest of the store is still good.
        Log::Warning("prefs: skipped entry '" + key + "' in '" + path_ + "': unknown kind " + std::to_string(kind));
      }
    }
    select_.Reset();
    return rc;
  }

  int Exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }

  int Run(Statement& statement) {
    const int rc = statement.Step();
    statement.Reset();
    return rc;
  }

  OpenOutcome Fail(int rc, std::string& reason) {
    reason = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    return IsUnreadable(rc) ? OpenOutcome::Unreadable : OpenOutcome::Failed;
  }

  void Close() {
    for (Statement* s : {&select_, &upsert_, &erase_, &begin_, &commit_, &rollback_}) s->Finalize();
    sqlite3_close_v2(db_);  // also fine on null
    db_ = nullptr;
  }

  std::string path_;
  bool readOnly_ = false;
  bool retry_ = false;
  sqlite3* db_ = nullptr;
  Statement select_, upsert_, erase_, begin_, commit_, rollback_;
  std::optional<std::map<std::string, PrefsValue>> loaded_;
};

// Moves the store and its side files to the first free "<path>.corrupt-<n>"; returns that name,
// or "" (with `error` set) when something could not be moved.
std::string MoveAside(const std::string& path, std::string& error) {
  std::string target;
  for (int n = 1;; ++n) {
    target = path + ".corrupt-" + std::to_string(n);
    bool taken = Exists(target);
    for (const char* suffix : kSideFileSuffixes) taken = taken || Exists(target + suffix);
    if (!taken) break;
  }
  std::error_code ec;
  fs::rename(path, target, ec);
  if (ec) {
    error = "cannot rename it to '" + target + "': " + ec.message();
    return "";
  }
  for (const char* suffix : kSideFileSuffixes) {
    if (!Exists(path + suffix)) continue;
    fs::rename(path + suffix, target + suffix, ec);
    // A stale journal or log beside a fresh file would be replayed into it.
    if (ec) {
      error = "moved it to '" + target + "' but cannot rename '" + path + suffix + "' to '" + target + suffix +
              "': " + ec.message();
      return "";
    }
  }
  return target;
}

// A store that cannot be written now. What it held at launch (when that could be read) is served,
// the game's changes are kept in memory by the PrefsStore, and each Commit tries to open the store
// for writing again: once it opens, the changes of the run go on top of what it held, as they
// would have all along. A store that could not be read is never written: writing this run's
// changes over it would replace progress the run never saw.
class UnavailablePrefsBackend final : public PrefsBackend {
 public:
  UnavailablePrefsBackend(std::string path, std::optional<std::map<std::string, PrefsValue>> held)
      : path_(std::move(path)), held_(std::move(held)), canWrite_(held_.has_value()) {}

  std::map<std::string, PrefsValue> LoadAll() override {
    if (store_) return store_->LoadAll();
    std::map<std::string, PrefsValue> entries = held_ ? std::move(*held_) : std::map<std::string, PrefsValue>();
    held_.reset();
    return entries;
  }

  bool Commit(const std::map<std::string, std::optional<PrefsValue>>& changes) override {
    if (!store_ && canWrite_) TryOpen();
    if (!store_) return false;
    return store_->Commit(changes);
  }

  bool isUnavailable() const override { return !store_; }

 private:
  void TryOpen() {
    if (const fs::path parent = fs::path(path_).parent_path(); !parent.empty()) {
      std::error_code ec;
      if (!CreatePrivateDirectories(parent, ec)) return;
    }
    auto store = std::make_unique<SqlitePrefsBackend>(path_, /*readOnly=*/false, /*retry=*/true);
    std::string reason;
    if (store->Open(reason) != OpenOutcome::Ok) return;
    (void)store->LoadAll();  // what it holds is what was served at launch
    Log::Info("prefs: '" + path_ + "' can be written again; saving what was kept in memory");
    store_ = std::move(store);
  }

  std::string path_;
  std::optional<std::map<std::string, PrefsValue>> held_;
  bool canWrite_;
  std::unique_ptr<SqlitePrefsBackend> store_;
};

// What a store that cannot be opened for writing holds: nullopt when it cannot be read either.
std::optional<std::map<std::string, PrefsValue>> ReadOnly(const std::string& path) {
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  if (status.type() == fs::file_type::not_found) return std::map<std::string, PrefsValue>();  // nothing to lose
  if (status.type() != fs::file_type::regular) return std::nullopt;
  SqlitePrefsBackend reader(path, /*readOnly=*/true);
  std::string reason;
  if (reader.Open(reason) != OpenOutcome::Ok) {
    Log::Error("prefs: cannot read '" + path + "' either (" + reason + ")");
    return std::nullopt;
  }
  return reader.LoadAll();
}

std::unique_ptr<PrefsBackend> UnavailableAfter(const std::string& path, const std::string& message) {
  auto held = ReadOnly(path);
  Log::Error(message + (held ? "; what it holds is kept in memory with this run's changes, saved once it can be written"
                             : "; it is left untouched and this run's progress is kept in memory only"));
  return std::make_unique<UnavailablePrefsBackend>(path, std::move(held));
}

}  // namespace

std::unique_ptr<PrefsBackend> MakeSqlitePrefsBackend(const std::string& path) {
  if (const fs::path parent = fs::path(path).parent_path(); !parent.empty()) {
    std::error_code ec;
    if (!CreatePrivateDirectories(parent, ec))
      return UnavailableAfter(path, "prefs: cannot create the folder of '" + path + "' (" + ec.message() + ")");
  }
  // Opening a pipe or a device would wait on it (a FIFO blocks until a writer comes).
  if (std::error_code ec; Exists(path) && !fs::is_regular_file(path, ec))
    return UnavailableAfter(path, "prefs: '" + path + "' is not a file");
  auto backend = std::make_unique<SqlitePrefsBackend>(path);
  std::string reason;
  OpenOutcome outcome = backend->Open(reason);
  if (outcome == OpenOutcome::Unreadable) {
    std::string error;
    const std::string movedTo = MoveAside(path, error);
    if (movedTo.empty()) {
      Log::Error("prefs: '" + path + "' is not a readable store (" + reason + ") and " + error +
                 "; it is left untouched and this run's progress is kept in memory only");
      return std::make_unique<UnavailablePrefsBackend>(path, std::nullopt);
    }
    Log::Error("prefs: '" + path + "' is not a readable store (" + reason + "); moved it to '" + movedTo +
               "' and started a fresh one");
    outcome = backend->Open(reason);
  }
  if (outcome == OpenOutcome::Unreadable) {  // the fresh store could not be made either
    Log::Error("prefs: cannot start a fresh store at '" + path + "' (" + reason +
               "); this run's progress is kept in memory only");
    return std::make_unique<UnavailablePrefsBackend>(path, std::nullopt);
  }
  if (outcome != OpenOutcome::Ok) {
    backend.reset();  // let go of the file before reading it again
    return UnavailableAfter(path, "prefs: cannot open '" + path + "' for writing (" + reason + ")");
  }
  return backend;
}

}  // namespace engine
