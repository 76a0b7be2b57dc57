// The outbox in a long session: the files keep every record, the memory copy only the latest.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/services.h"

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

}  // namespace
