// The player's data (prefs, outbox, log, the data folder) is readable by its owner only, whatever
// the umask allows; folders and files that were there before keep their mode, except the store.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/private_files.h"
#include "platform/services/services.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

unsigned ModeOf(const fs::path& p) {
  struct stat st;
  if (::stat(p.c_str(), &st) != 0) return 07777 + 1;  // never a mode: the file is missing
  return st.st_mode & 07777;
}

class FileModes : public testing::Test {
 protected:
  void SetUp() override {
    // The usual desktop umask, which lets everyone read what a program creates.
    oldMask_ = ::umask(022);
    fs::create_directories(dir_);
    fs::permissions(dir_, fs::perms(0755));
  }
  void TearDown() override {
    ::umask(oldMask_);
    Outbox::SetDirectory("");
    Outbox::Clear();
    Log::CloseFileSink();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  fs::path dir_ = fs::path(testing::TempDir()) / ("heist-modes-" + std::to_string(::getpid()));
  mode_t oldMask_ = 0;
};

TEST_F(FileModes, PrefsStoreAndItsSideFilesAreOwnerOnly) {
  const fs::path path = dir_ / "data" / "nested" / "prefs.db";
  auto backend = MakeSqlitePrefsBackend(path.string());
  ASSERT_TRUE(backend->Commit({{"STO", PrefsValue(std::string("Player>Level:3"))}}));
  // While the store is open, SQLite keeps its write-ahead log and shared-memory index beside it.
  for (const char* suffix : {"", "-wal", "-shm"}) EXPECT_EQ(ModeOf(path.string() + suffix), 0600u) << suffix;
  EXPECT_EQ(ModeOf(dir_ / "data"), 0700u);
  EXPECT_EQ(ModeOf(dir_ / "data" / "nested"), 0700u);
  EXPECT_EQ(ModeOf(dir_), 0755u) << "a folder that was there keeps its mode";
}

TEST_F(FileModes, AStoreLeftReadableByOthersIsNarrowedWhenOpened) {
  const fs::path path = dir_ / "prefs.db";
  MakeSqlitePrefsBackend(path.string())->Commit({{"k", PrefsValue(1)}});
  fs::permissions(path, fs::perms(0644));
  auto backend = MakeSqlitePrefsBackend(path.string());
  EXPECT_EQ(ModeOf(path), 0600u);
  EXPECT_EQ(std::get<int32_t>(backend->LoadAll().at("k")), 1);
}

TEST_F(FileModes, OutboxFolderAndFilesAreOwnerOnly) {
  Outbox::SetDirectory((dir_ / "data").string());
  Outbox::Append("firebase", {{"event", "game_start"}}, 1.5);
  // A text that is not UTF-8 (say typed by the player) still makes a line, not an exception.
  Outbox::Append("firebase", {{"event", std::string("bad \xff text")}}, 2.0);
  const fs::path file = dir_ / "data" / "outbox" / "firebase.jsonl";
  EXPECT_EQ(ModeOf(dir_ / "data"), 0700u);
  EXPECT_EQ(ModeOf(dir_ / "data" / "outbox"), 0700u);
  EXPECT_EQ(ModeOf(file), 0600u);
  std::ifstream in(file);
  std::string first, second;
  std::getline(in, first);
  std::getline(in, second);
  EXPECT_EQ(first, R"({"event":"game_start","t":1.5})");
  EXPECT_EQ(second, "{\"event\":\"bad \xEF\xBF\xBD text\",\"t\":2.0}");

  // A file left readable by others (an older build, a copy) is narrowed when next written to.
  const fs::path old = dir_ / "data" / "outbox" / "tenjin.jsonl";
  std::ofstream(old) << "{\"t\":0}\n";
  fs::permissions(old, fs::perms(0644));
  Outbox::SetDirectory((dir_ / "data").string());
  Outbox::Append("tenjin", {{"event", "launch"}}, 3.0);
  EXPECT_EQ(ModeOf(old), 0600u);
}

TEST_F(FileModes, LogFileIsCreatedOwnerOnlyAndAnExistingOneKeepsItsMode) {
  const fs::path fresh = dir_ / "run.log";
  ASSERT_TRUE(Log::OpenFileSink(fresh.string()));
  Log::Info("hello");
  Log::CloseFileSink();
  EXPECT_EQ(ModeOf(fresh), 0600u);

  // A file the user named may be meant for others (a shared folder, a pipe): left as it was.
  const fs::path shared = dir_ / "shared.log";
  std::ofstream(shared) << "old line\n";
  fs::permissions(shared, fs::perms(0644));
  ASSERT_TRUE(Log::OpenFileSink(shared.string()));
  Log::Info("new line");
  Log::CloseFileSink();
  EXPECT_EQ(ModeOf(shared), 0644u);
  std::ifstream in(shared);
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "I new line") << "the log starts afresh";
}

TEST_F(FileModes, PrivateFoldersRefuseAFileInTheWay) {
  std::ofstream(dir_ / "file") << "x";
  std::error_code ec;
  EXPECT_FALSE(CreatePrivateDirectories(dir_ / "file" / "sub", ec));
  EXPECT_TRUE(ec);
  EXPECT_TRUE(CreatePrivateDirectories(dir_ / "a" / ".." / "b", ec)) << ec.message();
  EXPECT_EQ(ModeOf(dir_ / "b"), 0700u);
}

TEST_F(FileModes, HeadlessRunMakesItsDataFolderOwnerOnly) {
  const fs::path data = dir_ / "fresh" / "data";
  const std::string command = std::string("'") + HEIST_BINARY + "' --headless --frames 120 --size 270x480 --data-dir '" +
                              data.string() + "' --screenshot '" + (data / "shot.png").string() + "' >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  EXPECT_EQ(ModeOf(data / "shot.png"), 0600u) << "the picture shows the player's state too";
  const std::string report = std::string("'") + HEIST_BINARY + "' report --data-dir '" + data.string() + "' >/dev/null 2>&1";
  ASSERT_EQ(std::system(report.c_str()), 0) << report;
  EXPECT_EQ(ModeOf(data / "report.png"), 0600u);
  EXPECT_EQ(ModeOf(dir_ / "fresh"), 0700u);
  EXPECT_EQ(ModeOf(data), 0700u);
  EXPECT_EQ(ModeOf(data / "prefs.db"), 0600u);
  // The remote values the A/B fetch activated, kept for the next launch.
  ASSERT_TRUE(fs::exists(data / "remote_config_activated.json"));
  EXPECT_EQ(ModeOf(data / "remote_config_activated.json"), 0600u);
}

}  // namespace
