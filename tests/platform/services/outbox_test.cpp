// The outbox in a long session: the files keep every record, the memory copy only the latest.
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/log.h"
#include "platform/services/services.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

TEST(Outbox, LongSessionKeepsEveryRecordInTheFileAndTheLatestInMemory) {
  const fs::path dir = fs::temp_directory_path() / ("heist-outbox-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  Outbox::SetDirectory(dir.string());
  Outbox::Clear();
  constexpr int kKept = 256;  // what the outbox promises to keep in memory
  constexpr int kCount = 2 * kKept + 300;
  for (int i = 0; i < kCount; ++i) Outbox::Append("firebase", {{"n", i}}, i * 0.5);

  // The memory copy is process-wide: a stand-in's thread left from another test may slip a record
  // in, so the bound is checked on all records and the order on ours.
  EXPECT_EQ(Outbox::Records().size(), static_cast<size_t>(kKept));
  const auto kept = Outbox::Records("firebase");
  ASSERT_GE(kept.size(), static_cast<size_t>(kKept) - 8);
  for (size_t k = 0; k < kept.size(); ++k)
    ASSERT_EQ(kept[k]["n"], kCount - static_cast<int>(kept.size()) + static_cast<int>(k)) << "the latest, in order";

  std::ifstream file(dir / "outbox" / "firebase.jsonl");
  int lines = 0;
  for (std::string line; std::getline(file, line);) ++lines;
  EXPECT_EQ(lines, kCount);

  Outbox::SetDirectory("");
  Outbox::Clear();
  fs::remove_all(dir);
}

// The "n" of every line of the file, failing the test on a line that is not a whole record.
std::vector<int> RecordsIn(const fs::path& file) {
  std::vector<int> numbers;
  std::ifstream in(file, std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  EXPECT_TRUE(text.empty() || text.back() == '\n') << "the file ends mid-record";
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    const nlohmann::json record = nlohmann::json::parse(line, nullptr, false);
    EXPECT_TRUE(record.is_object() && record.contains("n")) << "torn record: " << line;
    if (record.is_object() && record.contains("n")) numbers.push_back(record["n"].get<int>());
  }
  return numbers;
}

class OutboxFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::remove_all(dir);
    Outbox::SetDirectory(dir.string());
  }
  void TearDown() override {
    Outbox::SetDirectory("");
    Outbox::Clear();
    fs::remove_all(dir);
  }
  const fs::path dir = fs::temp_directory_path() / ("heist-outbox-faults-" + std::to_string(::getpid()));
  const fs::path file = dir / "outbox" / "tenjin.jsonl";
};

TEST_F(OutboxFaults, AFileThatCannotBeWrittenIsCountedWarnedOnceAndCaughtUpInOrder) {
  Outbox::Append("tenjin", {{"n", 0}}, 0);
  fs::remove(file);
  fs::create_directory(file);  // in the way of the file, as root too
  const uint64_t before = Outbox::WriteFailures();
  {
    LogCapture log;
    for (int i = 1; i <= 3; ++i) Outbox::Append("tenjin", {{"n", i}}, i);
    EXPECT_EQ(Outbox::WriteFailures() - before, 3u);
    EXPECT_EQ(Outbox::Unwritten(), 3u);
    int warnings = 0;
    for (const LogLine& line : log.Lines()) warnings += line.severity == LogSeverity::Warning;
    EXPECT_EQ(warnings, 1) << "warned once, not once per record";
  }
  fs::remove(file);
  Outbox::Append("tenjin", {{"n", 4}}, 4);
  EXPECT_EQ(Outbox::Unwritten(), 0u);
  EXPECT_EQ(RecordsIn(file), (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(OutboxFaults, AFullDiskLeavesOnlyWholeRecords) {
  for (int i = 0; i < 3; ++i) Outbox::Append("tenjin", {{"n", i}, {"pad", std::string(40, 'x')}}, i);
  const auto size = static_cast<rlim_t>(fs::file_size(file));
  // The file may grow by less than one record: the next write is cut short, as on a full disk.
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit limit = saved;
  limit.rlim_cur = size + 10;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
  for (int i = 3; i < 6; ++i) Outbox::Append("tenjin", {{"n", i}, {"pad", std::string(40, 'x')}}, i);
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);

  EXPECT_EQ(fs::file_size(file), size) << "no part of a record that did not fit";
  EXPECT_EQ(RecordsIn(file), (std::vector<int>{0, 1, 2}));
  Outbox::Append("tenjin", {{"n", 6}}, 6);
  EXPECT_EQ(RecordsIn(file), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
}

}  // namespace
