// Prefs: what the store shows before and after Save, and what the SQLite file keeps across
// reopening, damage and a killed process.
#include "platform/prefs.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <sys/wait.h>

#include "platform/log.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

using Entries = std::map<std::string, PrefsValue>;
using Changes = std::map<std::string, std::optional<PrefsValue>>;

// Hands the store a fixed starting content, records every commit and fails while told to.
struct BackendLog {
  // Starting content and result in one: LoadAll copies it out and a successful Commit edits it in
  // place, so a second store built over the same BackendLog reads what the first one saved.
  Entries committed;
  // Failed attempts are in here too, because Commit records the change set before it looks at
  // fail. The size therefore counts calls, not successes.
  std::vector<Changes> commits;
  bool fail = false;
};

// PrefsStore takes ownership of its backend, so this class holds only a reference to a BackendLog
// that the test keeps and inspects. That log must outlive the store, which the tests get by
// declaring it first.
class RecordingBackend : public PrefsBackend {
 public:
  explicit RecordingBackend(BackendLog& log) : log_(log) {}
  Entries LoadAll() override { return log_.committed; }
  bool Commit(const Changes& changes) override {
    log_.commits.push_back(changes);
    if (log_.fail) return false;
    // An engaged optional is a write and an empty one a deletion. Erasing a key that is not there
    // does nothing, so a deletion of a never committed key is harmless.
    for (const auto& [key, value] : changes) {
      if (value)
        log_.committed[key] = *value;
      else
        log_.committed.erase(key);
    }
    return true;
  }

 private:
  BackendLog& log_;
};

std::vector<std::string> ErrorLines(const LogCapture& log) {
  std::vector<std::string> out;
  for (const LogLine& line : log.Lines())
    if (line.severity == LogSeverity::Error) out.push_back(line.text);
  return out;
}

// The parts must all occur in the same error line, in any order; parts spread over two lines do
// not count.
bool AnyErrorContains(const LogCapture& log, const std::vector<std::string>& parts) {
  for (const std::string& text : ErrorLines(log)) {
    bool all = true;
    for (const std::string& part : parts) all = all && text.find(part) != std::string::npos;
    if (all) return true;
  }
  return false;
}

// A file that cannot be opened reads as an empty string, so a missing file shows up only where the
// expected bytes are not empty.
std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces whatever the file held. Empty bytes still create the file, with length zero.
void WriteFile(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// ---------------------------------------------------------------- the store over any backend

TEST(PrefsStore, GettersReturnTheStoredTypeOrTheFallback) {
  BackendLog backend;
  backend.committed = {{"coins", 7}, {"zero", 0}, {"name", std::string("Ann")}, {"empty", std::string()}};
  PrefsStore store(std::make_unique<RecordingBackend>(backend));
  // Never saved, so this key checks that the getters also see writes the backend has not received
  // yet.
  store.SetInt("unsaved", -3);

  struct Case {
    const char* key;
    bool has;
    // The fallback differs from every stored number, so a stored 0 can be told from a missing key:
    // "zero" must give 0, while "name" gives -99 because text is not converted.
    int32_t intValue;         // with fallback -99
    const char* stringValue;  // with fallback "fb"
  };
  const Case cases[] = {
      {"coins", true, 7, "fb"}, {"zero", true, 0, "fb"},     {"name", true, -99, "Ann"},
      {"empty", true, -99, ""}, {"unsaved", true, -3, "fb"}, {"missing", false, -99, "fb"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(store.HasKey(c.key), c.has);
    EXPECT_EQ(store.GetInt(c.key, -99), c.intValue);
    EXPECT_EQ(store.GetString(c.key, "fb"), c.stringValue);
  }
}

TEST(PrefsStore, WritesReachTheBackendAsOneChangeSetOnSave) {
  BackendLog backend;
  backend.committed = {{"keep", 1}, {"drop", 2}, {"retype", 3}};
  PrefsStore store(std::make_unique<RecordingBackend>(backend));

  store.SetInt("new", 10);
  store.SetInt("new", 11);  // only the last write is committed
  store.SetString("retype", "now text");
  store.DeleteKey("drop");
  store.DeleteKey("never-existed");  // nothing to delete: no change
  // Set and deleted before any save, this key still goes out as a deletion, whereas
  // "never-existed" leaves no trace. A backend must therefore accept deletions of keys it does not
  // hold.
  store.SetString("brief", "x");
  store.DeleteKey("brief");

  EXPECT_TRUE(store.hasPendingWrites());
  EXPECT_TRUE(backend.commits.empty());
  EXPECT_FALSE(store.HasKey("drop"));
  // The pending text hides the committed number 3 at once, so asking for an int gives the fallback
  // and not the old value.
  EXPECT_EQ(store.GetInt("retype", -1), -1);
  EXPECT_EQ(store.GetString("retype"), "now text");

  ASSERT_TRUE(store.Save());
  ASSERT_EQ(backend.commits.size(), 1u);
  const Changes expected = {{"new", PrefsValue(11)},
                            {"retype", PrefsValue(std::string("now text"))},
                            {"drop", std::nullopt},
                            {"brief", std::nullopt}};
  EXPECT_EQ(backend.commits[0], expected);
  EXPECT_FALSE(store.hasPendingWrites());
  EXPECT_EQ(backend.committed, (Entries{{"keep", 1}, {"new", 11}, {"retype", std::string("now text")}}));

  // Nothing pending: a pause or quit costs no commit.
  EXPECT_TRUE(store.Save());
  EXPECT_EQ(backend.commits.size(), 1u);
}

TEST(PrefsStore, DeleteAllRemovesCommittedAndUnsavedKeys) {
  BackendLog backend;
  backend.committed = {{"a", 1}, {"b", std::string("x")}};
  PrefsStore store(std::make_unique<RecordingBackend>(backend));
  store.SetInt("c", 3);
  // Has to cover the loaded keys "a" and "b" as well as the pending "c". The later write of "d"
  // must survive, so a deletion of everything may not swallow what is set after it.
  store.DeleteAll();
  for (const char* key : {"a", "b", "c"}) EXPECT_FALSE(store.HasKey(key)) << key;
  store.SetInt("d", 4);
  ASSERT_TRUE(store.Save());
  EXPECT_EQ(backend.committed, (Entries{{"d", 4}}));
  EXPECT_EQ(PrefsStore(std::make_unique<RecordingBackend>(backend)).GetInt("d"), 4);
}

TEST(PrefsStore, FailedSaveLogsAndKeepsWritesForTheNextSave) {
  BackendLog backend;
  PrefsStore store(std::make_unique<RecordingBackend>(backend));
  // Must exist before the failing Save, as it is what the error line is read from.
  LogCapture log;
  backend.fail = true;
  store.SetInt("a", 1);
  EXPECT_FALSE(store.Save());
  EXPECT_EQ(ErrorLines(log).size(), 1u);
  EXPECT_TRUE(store.hasPendingWrites());
  EXPECT_EQ(store.GetInt("a"), 1);  // the game keeps seeing its own write

  store.SetString("b", "two");
  backend.fail = false;
  ASSERT_TRUE(store.Save());
  // The last attempt carries the older "a" along with "b"; the failed attempt before it, which
  // held "a" alone, is still in the list, hence back().
  EXPECT_EQ(backend.commits.back(), (Changes{{"a", PrefsValue(1)}, {"b", PrefsValue(std::string("two"))}}));
  EXPECT_EQ(backend.committed, (Entries{{"a", 1}, {"b", std::string("two")}}));
  EXPECT_FALSE(store.hasPendingWrites());
}

TEST(MemoryPrefsBackend, AppliesWritesAndDeletions) {
  auto backend = MakeMemoryPrefsBackend();
  ASSERT_TRUE(backend->Commit({{"a", PrefsValue(1)}, {"b", PrefsValue(std::string("x"))}}));
  // One change set mixes a deletion, a change of type from text to number, and a deletion of an
  // unknown key, which must not make the commit fail.
  ASSERT_TRUE(backend->Commit({{"a", std::nullopt}, {"b", PrefsValue(2)}, {"absent", std::nullopt}}));
  EXPECT_EQ(backend->LoadAll(), (Entries{{"b", 2}}));
}

// ---------------------------------------------------------------- the SQLite file

class SqlitePrefs : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X characters in place, so the string must be writable and names the
    // real folder only after the call. Each test gets a folder of its own.
    std::string pattern = (fs::temp_directory_path() / "heist-prefs-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    std::error_code ec;
    // The error_code overload does not throw, so a failed cleanup does not turn into a test
    // failure.
    fs::remove_all(dir_, ec);
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  // Paths are relative to the test folder and include nested entries, so two listings can be
  // compared to see whether anything was created, renamed or removed.
  std::set<std::string> Listing() const {
    std::set<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(dir_)) names.insert(fs::relative(e.path(), dir_).string());
    return names;
  }

  // What a fresh open of the file reads, and that the open itself had nothing to complain about.
  static Entries Load(const std::string& path) {
    LogCapture log;
    // The backend is a temporary and is destroyed at the end of this statement, so the helper
    // leaves no connection open behind it.
    Entries entries = MakeSqlitePrefsBackend(path)->LoadAll();
    // Any line counts here, not just errors. The message after << is evaluated only on failure, so
    // front() is never called on an empty list.
    EXPECT_TRUE(log.Lines().empty()) << "opening " << path << " logged: " << log.Lines().front().text;
    return entries;
  }

  // A real store with enough entries to span many pages, closed cleanly.
  static void WriteStore(const std::string& path) {
    PrefsStore store(MakeSqlitePrefsBackend(path));
    // 300 values of 200 bytes make 60,000 bytes, more than 14 pages of 4096, so the offsets that
    // the damage cases cut or overwrite lie well inside the file.
    for (int i = 0; i < 300; ++i) store.SetString("key" + std::to_string(i), std::string(200, 'a' + i % 26));
    ASSERT_TRUE(store.Save());
  }

  // Uses a connection of its own, past the backend, so a test can change the schema even while a
  // backend has the file open. A missing file is created by the open.
  static void Sql(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
  }

  // Where the key index's root page starts in the file.
  static int64_t IndexPageOffset(const std::string& path) {
    sqlite3* db = nullptr;
    sqlite3_stmt* stmt = nullptr;
    // Pages are numbered from 1, so a root page 3 with 4096-byte pages starts at 2 * 4096 = 8192.
    // The value stays -1 if any step below fails.
    int64_t offset = -1;
    if (sqlite3_open(path.c_str(), &db) == SQLITE_OK &&
        sqlite3_prepare_v2(db,
                           "SELECT (rootpage - 1) * (SELECT page_size FROM pragma_page_size()) FROM sqlite_master "
                           "WHERE type = 'index' AND tbl_name = 'prefs'",
                           -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
      offset = sqlite3_column_int64(stmt, 0);
    // The statement has to be finalized before the close, which would otherwise refuse with a busy
    // error. Both calls accept null, so the failure paths need no branch.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return offset;
  }

  fs::path dir_;
};

TEST_F(SqlitePrefs, ValuesSurviveReopening) {
  // None of these three folders exists yet; opening the store has to create them.
  const std::string path = Path("made/on/demand/prefs.db");
  // The strings with a NUL are given their length, as the constructor would otherwise stop at the
  // NUL: 6 + 1 + 5 = 12 bytes for the value and 3 + 1 + 8 = 12 for the key.
  Entries expected = {
      {"int zero", 0},
      {"int negative", -1},
      {"int min", INT32_MIN},
      {"int max", INT32_MAX},
      {"text empty", std::string()},
      {"text utf-8", std::string("h\xc3\xa9llo \xe2\x9c\x93")},
      {"text with NUL", std::string("before\0after", 12)},
      {"text long", std::string(100000, 'z')},
      {std::string("key\0with NUL", 12), 5},
      {"", std::string("empty key")},
  };
  {
    // The block closes this store before the file is loaded again, so the comparison rests on what
    // reached the file.
    PrefsStore store(MakeSqlitePrefsBackend(path));
    for (const auto& [key, value] : expected) {
      if (const auto* number = std::get_if<int32_t>(&value))
        store.SetInt(key, *number);
      else
        store.SetString(key, std::get<std::string>(value));
    }
    ASSERT_TRUE(store.Save());
  }
  EXPECT_EQ(Load(path), expected);

  {
    PrefsStore store(MakeSqlitePrefsBackend(path));
    // Switches a stored number to text. The reload must give the text alone, so the old type may
    // not linger in the row.
    store.SetString("int zero", "retyped");
    store.DeleteKey("int max");
    ASSERT_TRUE(store.Save());
  }
  expected["int zero"] = std::string("retyped");
  expected.erase("int max");
  EXPECT_EQ(Load(path), expected);

  {
    PrefsStore store(MakeSqlitePrefsBackend(path));
    store.DeleteAll();
    ASSERT_TRUE(store.Save());
  }
  EXPECT_TRUE(Load(path).empty());
}

TEST_F(SqlitePrefs, WritesAreInvisibleToAnotherOpenUntilSave) {
  const std::string path = Path("prefs.db");
  {
    PrefsStore store(MakeSqlitePrefsBackend(path));
    store.SetInt("x", 1);
    ASSERT_TRUE(store.Save());

    store.SetInt("x", 2);
    store.SetString("y", "new");
    EXPECT_EQ(Load(path), (Entries{{"x", 1}}));  // read while the writer is still open

    ASSERT_TRUE(store.Save());
    EXPECT_EQ(Load(path), (Entries{{"x", 2}, {"y", std::string("new")}}));

    // Both changes are still pending when the block ends, so "x" must still be 2 and "z" must be
    // absent afterwards.
    store.DeleteKey("x");
    store.SetInt("z", 3);
  }  // gone without Save: closing is not a commit
  EXPECT_EQ(Load(path), (Entries{{"x", 2}, {"y", std::string("new")}}));
}

TEST_F(SqlitePrefs, KeysAndValuesWithSqlTextAreStoredVerbatim) {
  const std::string path = Path("prefs.db");
  // Quotes, statement separators, parameter spellings and printf conversions: text that would
  // change a statement or a format string if it were pasted into one instead of bound.
  const std::string texts[] = {
      "'",
      "\"",
      "it's",
      "x'); DROP TABLE prefs; --",
      "; DELETE FROM prefs;",
      "' OR '1'='1",
      "?1 ?2 :name @v $x",
      "%s %n %%",
      "\\' \\\" \\n",
      "SELECT * FROM sqlite_master",
  };
  // Each text as a key holding itself and as the value of a plain key; every other text key
  // is then deleted again, which binds it in a DELETE.
  Entries expected = {{"sentinel", 42}};
  {
    PrefsStore store(MakeSqlitePrefsBackend(path));
    store.SetInt("sentinel", 42);
    for (size_t i = 0; i < std::size(texts); ++i) {
      store.SetString(texts[i], texts[i]);
      store.SetString("plain " + std::to_string(i), texts[i]);
      expected["plain " + std::to_string(i)] = texts[i];
      // Even positions keep their text key, odd ones lose it in the second save. For i = 1 the key
      // \" is written and then deleted, while "plain 1" keeps the same text as its value.
      if (i % 2 == 0) expected[texts[i]] = texts[i];
    }
    // The keys have to be in the file before they are deleted, so that the second save removes
    // real rows.
    ASSERT_TRUE(store.Save());
    for (size_t i = 1; i < std::size(texts); i += 2) store.DeleteKey(texts[i]);
    ASSERT_TRUE(store.Save());
  }
  EXPECT_EQ(Load(path), expected);
}

TEST_F(SqlitePrefs, AFailedCommitAppliesNothingAndCanBeRetried) {
  const std::string path = Path("prefs.db");
  auto backend = MakeSqlitePrefsBackend(path);
  // Creates the prefs table that the trigger is attached to, and a row whose survival shows that
  // the failed save was undone.
  ASSERT_TRUE(backend->Commit({{"before", PrefsValue(1)}}));
  // Refuses one key's insert, after "a" of the same change set has already gone in.
  Sql(path,
      "CREATE TRIGGER refuse BEFORE INSERT ON prefs WHEN NEW.key = 'poison' "
      "BEGIN SELECT RAISE(ABORT, 'refused'); END");

  PrefsStore store(std::move(backend));
  store.SetInt("a", 2);
  store.SetInt("poison", 3);
  // The change set is a map and iterates as "a", "before", "poison". Taken in that order, the
  // insert and this deletion both precede the refusal, so both have to be rolled back.
  store.DeleteKey("before");
  LogCapture log;
  EXPECT_FALSE(store.Save());
  EXPECT_TRUE(AnyErrorContains(log, {path, "refused"})) << "no error line names the file and the cause";
  EXPECT_TRUE(store.hasPendingWrites());
  EXPECT_EQ(Load(path), (Entries{{"before", 1}}));

  Sql(path, "DROP TRIGGER refuse");
  // The same store retries with the changes it kept; nothing is set again in between.
  ASSERT_TRUE(store.Save());
  EXPECT_EQ(Load(path), (Entries{{"a", 2}, {"poison", 3}}));
}

TEST_F(SqlitePrefs, AnEmptyFileIsAFreshStore) {
  const std::string path = Path("prefs.db");
  // SQLite treats a file of length zero as an empty database, so this is no damage and nothing may
  // be moved aside.
  WriteFile(path, "");
  auto backend = MakeSqlitePrefsBackend(path);
  ASSERT_TRUE(backend->Commit({{"a", PrefsValue(1)}}));
  backend.reset();
  EXPECT_EQ(Load(path), (Entries{{"a", 1}}));
  EXPECT_FALSE(fs::exists(path + ".corrupt-1"));
}

TEST_F(SqlitePrefs, AnUnreadableFileIsMovedAsideAndAFreshStoreStarts) {
  struct Case {
    const char* name;
    std::function<void(const std::string& path)> make;
  };
  const Case cases[] = {
      {"random bytes",
       [](const std::string& path) {
         // A fixed seed gives the same bytes on each run.
         std::mt19937 random(7);
         std::string bytes(8192, '\0');
         for (char& b : bytes) b = static_cast<char>(random());
         WriteFile(path, bytes);
       }},
      {"a few bytes of text", [](const std::string& path) { WriteFile(path, "prefs\n"); }},
      {"a database cut short",
       [](const std::string& path) {
         WriteStore(path);
         // Keeps the first 12,288 bytes, so the header is intact but refers to pages that are
         // gone.
         fs::resize_file(path, 3 * 4096);
       }},
      {"a database with overwritten pages",
       [](const std::string& path) {
         WriteStore(path);
         std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
         // Byte 20,497 is 17 bytes into the sixth page. The 300 bytes of junk end before the page
         // does, at 24,576, and the header on the first page stays valid.
         f.seekp(5 * 4096 + 17);
         const std::string junk(300, '\x7f');
         f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
       }},
      {"a database with a damaged index",  // reading every row does not notice this one
       [](const std::string& path) {
         WriteStore(path);
         const int64_t offset = IndexPageOffset(path);
         // Offset 0 would be the database header and -1 a failed lookup; either would damage
         // something other than the index. The assertion leaves only this lambda, not the test.
         ASSERT_GT(offset, 0);
         std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
         f.seekp(offset);
         const std::string junk(300, '\x7f');
         f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
       }},
      {"a database whose prefs table has another layout",
       [](const std::string& path) {
         // A sound SQLite file, but with a column called name and text values. A table of the
         // right name is not enough to be accepted.
         Sql(path, "CREATE TABLE prefs(name TEXT, value TEXT); INSERT INTO prefs VALUES('key0', 'v')");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Path(std::string(c.name) + ".db");
    c.make(path);
    // Has to be read before the backend opens the path, since opening moves the file away.
    const std::string original = ReadFile(path);

    LogCapture log;
    auto backend = MakeSqlitePrefsBackend(path);
    EXPECT_TRUE(AnyErrorContains(log, {"'" + path + "'", "'" + path + ".corrupt-1'"}))
        << "no error line names the file and where it went";
    EXPECT_EQ(ErrorLines(log).size(), 1u);
    // Compared inside EXPECT_TRUE so that a mismatch prints the message and not thousands of
    // binary bytes.
    EXPECT_TRUE(ReadFile(path + ".corrupt-1") == original) << "the moved file must keep its bytes";

    EXPECT_TRUE(backend->LoadAll().empty());
    ASSERT_TRUE(backend->Commit({{"after", PrefsValue(1)}}));
    backend.reset();
    EXPECT_EQ(Load(path), (Entries{{"after", 1}}));
  }
}

TEST_F(SqlitePrefs, MovingAsideTakesTheFirstFreeNameAndTheSideFiles) {
  const std::string path = Path("prefs.db");
  WriteFile(path, "not a database, but long enough to look like a header");
  // Side files left next to the fresh database could be taken by SQLite for its own, so they must
  // move too, under the same number as the main file.
  WriteFile(path + "-wal", "wal bytes");
  WriteFile(path + "-journal", "journal bytes");
  WriteFile(path + ".corrupt-1", "an earlier casualty");

  LogCapture log;
  auto backend = MakeSqlitePrefsBackend(path);
  EXPECT_TRUE(AnyErrorContains(log, {"'" + path + ".corrupt-2'"}));
  EXPECT_EQ(ReadFile(path + ".corrupt-1"), "an earlier casualty");
  EXPECT_EQ(ReadFile(path + ".corrupt-2"), "not a database, but long enough to look like a header");
  EXPECT_EQ(ReadFile(path + ".corrupt-2-wal"), "wal bytes");
  EXPECT_EQ(ReadFile(path + ".corrupt-2-journal"), "journal bytes");
  ASSERT_TRUE(backend->Commit({{"after", PrefsValue(1)}}));
  backend.reset();
  EXPECT_EQ(Load(path), (Entries{{"after", 1}}));
}

// A store that cannot be opened is not replaced by one in memory that forgets the run: it says
// so, takes no commit while it cannot be written (the PrefsStore keeps the changes), and takes
// them once it can. One that is not a file is never written, nor waited on (a pipe would block).
TEST_F(SqlitePrefs, AStoreThatCannotBeOpenedTakesNoCommitUntilItCan) {
  struct Case {
    const char* name;
    std::string path;
    std::function<void()> make;
    std::function<void()> mend;  // null: stays unusable for the run
  };
  const Case cases[] = {
      {"its folder is a file", Path("blocker/prefs.db"), [this] { WriteFile(Path("blocker"), "x"); },
       [this] { fs::remove(Path("blocker")); }},
      {"it is a folder", Path("folder.db"), [this] { fs::create_directory(Path("folder.db")); }, nullptr},
      {"it is a pipe", Path("pipe.db"), [this] { ASSERT_EQ(::mkfifo(Path("pipe.db").c_str(), 0600), 0); }, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.make();
    // Taken after the obstacle is in place, so the later comparisons show only what the backend
    // itself did.
    const std::set<std::string> before = Listing();
    LogCapture log;
    auto backend = MakeSqlitePrefsBackend(c.path);
    EXPECT_TRUE(AnyErrorContains(log, {"'" + c.path + "'"}));
    EXPECT_EQ(Listing(), before) << "nothing is moved or made";
    EXPECT_TRUE(backend->isUnavailable());
    EXPECT_TRUE(backend->LoadAll().empty());
    EXPECT_FALSE(backend->Commit({{"a", PrefsValue(1)}}));
    EXPECT_EQ(Listing(), before);
    // An empty std::function tests false, so the folder and the pipe stop here, with the refused
    // commit as their last check.
    if (!c.mend) continue;
    c.mend();
    // The same backend object must open the file now, during Commit. With the blocking file gone,
    // it also has to create the folder.
    ASSERT_TRUE(backend->Commit({{"a", PrefsValue(1)}}));
    EXPECT_FALSE(backend->isUnavailable());
    backend.reset();
    EXPECT_EQ(Load(c.path), (Entries{{"a", 1}}));
  }
}

// A disk that takes no more bytes at launch (the limit on file size stands in for a full disk):
// the progress the store holds is served, the run's changes stay in memory while saves fail,
// and reach the store, on top of what it held, as soon as it can be written.
TEST_F(SqlitePrefs, AStoreThatCannotBeWrittenAtLaunchKeepsItsProgressAndSavesOnceItCan) {
  const std::string path = Path("prefs.db");
  {
    PrefsStore store(MakeSqlitePrefsBackend(path));
    store.SetInt("Level", 7);
    store.SetString("STO", "saved progress");
    ASSERT_TRUE(store.Save());
  }
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  // Writing past the size limit raises SIGXFSZ, which by default ends the process. Ignored, it
  // lets the write fail with an error that the store can report.
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit full = saved;
  // Only the soft limit is lowered, so the process may raise it again without privileges. It holds
  // for every file the process writes, so it is restored before the final checks.
  full.rlim_cur = 1;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &full), 0);
  // An optional lets the store outlive the block that captures the log, and be closed by reset()
  // before the file is loaded.
  std::optional<PrefsStore> store;
  {
    LogCapture log;
    store.emplace(MakeSqlitePrefsBackend(path));
    EXPECT_EQ(store->GetInt("Level"), 7) << "the progress is there at launch";
    EXPECT_EQ(store->GetString("STO"), "saved progress");
    store->SetInt("Level", 8);
    EXPECT_FALSE(store->Save());
    EXPECT_TRUE(store->savesFailing());
    // A repeated failure must add no further error line: two failed saves and the launch make two
    // lines, not three.
    EXPECT_FALSE(store->Save());
    EXPECT_EQ(ErrorLines(log).size(), 2u) << "one line at launch, one for the failing saves" << ::testing::PrintToString(ErrorLines(log));
  }
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(store->GetInt("Level"), 8);
  // No new write is needed: the pending Level 8 goes out now, while STO was never touched and must
  // come through from the first store.
  EXPECT_TRUE(store->Save());
  EXPECT_FALSE(store->savesFailing());
  store.reset();
  EXPECT_EQ(Load(path), (Entries{{"Level", 8}, {"STO", std::string("saved progress")}}));
}

// A writer that commits counter and text together, forever, resuming from what it finds.
[[noreturn]] void RunWriter(const std::string& path) {
  LogCapture log;
  PrefsStore store(MakeSqlitePrefsBackend(path));
  // _exit skips destructors and the test framework's exit handling, which the forked child
  // inherited. The codes 2 and 3 tell the parent whether the open or a save failed.
  if (!ErrorLines(log).empty()) _exit(2);
  // A missing counter gives -1 + 1 = 0; after a committed 41 the writer goes on with 42. The
  // counter thus never goes back unless a commit is lost.
  for (int32_t i = store.GetInt("counter", -1) + 1;; ++i) {
    store.SetInt("counter", i);
    store.SetString("text", "value-" + std::to_string(i));
    if (!store.Save()) _exit(3);
  }
}

TEST_F(SqlitePrefs, CommitsAreWholeAndKeptWhenTheProcessIsKilled) {
  const std::string path = Path("kill/prefs.db");
  // Differs on each run and is put in the trace, so a failing run's delays can be repeated, though
  // not its exact scheduling.
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  // Ten of the 40 rounds kill after 0 to 1,999 microseconds, the other 30 after 5,000 to 104,999,
  // when commits are likely to be under way.
  constexpr int kRounds = 40;
  int32_t last = -1;
  int roundsThatAdvanced = 0;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    // A quarter of the kills land while the writer is still opening or creating the file.
    const int delayMicros =
        round % 4 == 0 ? static_cast<int>(random() % 2000) : 5000 + static_cast<int>(random() % 100000);

    const pid_t pid = fork();
    ASSERT_NE(pid, -1);
    // The child never returns from this call, so everything below runs in the parent only.
    if (pid == 0) RunWriter(path);
    std::this_thread::sleep_for(std::chrono::microseconds(delayMicros));
    kill(pid, SIGKILL);
    int status = 0;
    // Waits until the writer is really gone, so the reopening below does not compete with it for
    // the file.
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the writer stopped by itself with exit code " << WEXITSTATUS(status);

    LogCapture log;
    const PrefsStore store(MakeSqlitePrefsBackend(path));
    // Recovering from whatever the killed writer left behind must be silent, so even a line below
    // error severity fails the round.
    ASSERT_TRUE(log.Lines().empty()) << "reopening after a kill logged: " << log.Lines().front().text;
    ASSERT_EQ(store.HasKey("counter"), store.HasKey("text")) << "a commit was torn";
    if (!store.HasKey("counter")) {
      // An empty store is fine only until some round has seen a commit; from then on last is at
      // least 0.
      ASSERT_EQ(last, -1) << "committed entries vanished";
      continue;
    }
    const int32_t counter = store.GetInt("counter", -1);
    ASSERT_EQ(store.GetString("text"), "value-" + std::to_string(counter)) << "a commit was torn";
    // With last at 41, reading 41 means the writer was killed before its next commit, 42 or more
    // means progress, and 40 would mean that a commit seen earlier is gone.
    ASSERT_GE(counter, last) << "a commit was lost";
    // The check after the loop asks for at least 40 / 8 = 5 such rounds.
    if (counter > last) ++roundsThatAdvanced;
    last = counter;
  }
  // Without commits the checks above would hold trivially.
  EXPECT_GE(roundsThatAdvanced, kRounds / 8);
  // A file interrupted in the middle of a write must not be mistaken for a damaged one, in any of
  // the rounds.
  for (const std::string& name : Listing()) EXPECT_EQ(name.find(".corrupt-"), std::string::npos) << name;
}

}  // namespace
