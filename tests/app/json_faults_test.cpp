// Every reader of a JSON file turns every kind of JSON fault into a message naming the file:
// syntax, numbers beyond a double's range and nests deep enough to exhaust the stack when walked.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/studio/outbox_report.h"
#include "content/game_state.h"
#include "content/level_loader.h"
#include "content/skin_catalogue.h"
#include "content/theme_library.h"
#include "platform/services/services.h"
#include "sdk/core/velto_sdk_settings.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// Crosses a table of readers with a table of broken texts, writing each text to the file a reader
// expects and checking the message that comes back. Readers report in different ways (a fault
// list, an exception, an error string, a report), and the lambdas in kReaders turn them all into
// one string, "(accepted)" when nothing was reported. Nest(3) gives "[[[]]]", well-formed at any
// depth, so only the depth can be at fault. The last test searches the source tree for parsing
// done elsewhere.
std::string Nest(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// "(accepted)" holds neither the file's path nor an expected phrase, so a reader that misses a
// fault fails both checks.
std::string FirstFault(const std::vector<ContentFault>& faults) {
  return faults.empty() ? std::string("(accepted)") : faults.front().ToString();
}

// Each reader is given the file and answers with the first fault it reports.
struct Reader {
  const char* name;
  const char* fileName;  // some readers find the file by its place
  std::function<std::string(const fs::path&)> read;
};

const Reader kReaders[] = {
    {"level", "house.json",
     [](const fs::path& p) {
       LevelData level;
       std::vector<ContentFault> faults;
       ReadLevelFile(p.string(), level, faults);
       return FirstFault(faults);
     }},
    {"materials", "materials.json",
     [](const fs::path& p) {
       MaterialLibrary library;
       std::vector<ContentFault> faults;
       ReadMaterialLibrary(p.string(), library, faults);
       return FirstFault(faults);
     }},
    {"themes", "themes.json",
     [](const fs::path& p) {
       ThemeLibrary themes;
       std::vector<ContentFault> faults;
       // An empty material library will do, since the faults tried here lie in the JSON text
       // itself.
       ReadThemeLibrary(p.string(), MaterialLibrary(), themes, faults);
       return FirstFault(faults);
     }},
    {"skins", "skins.json",
     [](const fs::path& p) {
       SkinCatalogueData data;
       std::vector<ContentFault> faults;
       ReadSkinCatalogues(p.string(), data, faults);
       return FirstFault(faults);
     }},
    {"variables", "variables.json",
     [](const fs::path& p) {
       GameStateData data;
       std::vector<ContentFault> faults;
       ReadGameState(p.string(), data, faults);
       return FirstFault(faults);
     }},
    {"SDK settings", "VeltoSDKSettings.json",
     [](const fs::path& p) {
       // This reader throws instead of filling a list; an exception not derived from
       // std::runtime_error would escape and fail the test.
       try {
         VeltoInternal::VeltoSDKSettings::LoadFromFile(p.string());
       } catch (const std::runtime_error& e) {
         return std::string(e.what());
       }
       return std::string("(accepted)");
     }},
    {"services", "services.json",
     [](const fs::path& p) {
       // Set beforehand, so that a load which leaves the string untouched reads as accepted.
       std::string error = "(accepted)";
       engine::Services::LoadFile(p.string(), error);
       // Services are shared by the whole process, so they are reset before the next reader or
       // test.
       engine::Services::Reset();
       return error;
     }},
    {"outbox", "outbox/firebase.jsonl",
     [](const fs::path& p) {
       // ReadOutbox takes the directory that holds "outbox", two levels above the file: for
       // dir/outbox/firebase.jsonl it is given dir.
       const heist::app::OutboxReport report = heist::app::ReadOutbox(p.parent_path().parent_path().string());
       return report.faults.empty() ? std::string("(accepted)") : report.faults.front().ToString();
     }},
};

TEST(JsonFaults, EveryReaderNamesTheFileForEveryKindOfFault) {
  // 1e400 is correct JSON syntax but exceeds the largest double, about 1.8e308, so it tests the
  // number's range and not the grammar.
  const struct {
    const char* what;
    std::string text;
    const char* says;
  } kFaults[] = {
      {"syntax", "{\"name\": ", "not valid JSON"},
      {"a number beyond a double", "{\"name\": 1e400}", "number overflow"},
      {"a negative one", "{\"name\": [-1e400]}", "number overflow"},
      {"a deep nest", "{\"name\": " + Nest(100000) + "}", "nests values deeper than 64 levels"},
  };
  const fs::path dir = fs::temp_directory_path() / ("heist_json_faults_" + std::to_string(getpid()));
  for (const Reader& reader : kReaders) {
    for (const auto& fault : kFaults) {
      SCOPED_TRACE(std::string(reader.name) + ", " + fault.what);
      // Each pair starts from an empty directory, so no earlier text can be read by mistake.
      fs::remove_all(dir);
      const fs::path file = dir / reader.fileName;
      fs::create_directories(file.parent_path());
      // The temporary stream closes at the end of this statement, so the text is on disk before
      // the reader opens it.
      std::ofstream(file) << fault.text << "\n";
      const std::string message = reader.read(file);
      EXPECT_THAT(message, HasSubstr(file.string()));
      EXPECT_THAT(message, HasSubstr(fault.says));
    }
  }
  fs::remove_all(dir);
}

// A reader added later must not parse on its own, without the depth limit or the messages.
TEST(JsonFaults, OnlyTheSharedParserParsesJson) {
  const fs::path root = HEIST_SOURCE_DIR;
  std::vector<std::string> found;
  // The tests directory is not walked, so tests may call json::parse themselves.
  for (const char* layer : {"app", "content", "game", "platform", "sdk"}) {
    for (const auto& entry : fs::recursive_directory_iterator(root / layer)) {
      const std::string ext = entry.path().extension().string();
      if (ext != ".cpp" && ext != ".h") continue;
      if (entry.path().filename() == "json_text.cpp") continue;
      std::ifstream in(entry.path());
      int number = 0;
      for (std::string line; std::getline(in, line);)
        if (++number, line.find("json::parse(") != std::string::npos)
          found.push_back(fs::relative(entry.path(), root).string() + ":" + std::to_string(number));
    }
  }
  EXPECT_TRUE(found.empty()) << "parse through engine::ParseJson instead: " << ::testing::PrintToString(found);
}

}  // namespace
