// The house generator: every draft reads back from its JSON as a valid level, drafts differ with
// the seed and the layout, and a draft dropped into the content is played through by the bot.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "content/house_generator.h"
#include "content/level_validator.h"
#include "platform/model.h"
#include "tests/support/run_command.h"

namespace fs = std::filesystem;

namespace {

// Drafts houses with GenerateHouse, in process and through the command line, and judges each by
// what was written rather than by the generator's own word. Libraries supplies the catalogues to
// the in-process tests: materials are read before themes, because the theme reader takes them as
// input. A draft then goes through LevelToJson, ParseLevel and CheckLevel. The last test builds a
// content directory of its own and runs generate-level, validate-levels and report on it in that
// order, each needing the file the first one wrote.
struct Libraries {
  MaterialLibrary materials;
  ThemeLibrary themes;
  Libraries() {
    engine::Model::SetDirectory(ContentDirectory() + "/models");
    std::vector<ContentFault> faults;
    EXPECT_TRUE(ReadMaterialLibrary(ContentDirectory() + "/catalogues/materials.json", materials, faults));
    EXPECT_TRUE(ReadThemeLibrary(ContentDirectory() + "/catalogues/themes.json", materials, themes, faults));
  }
};

// Each fault starts with a line break, so the result can follow a message directly and adds
// nothing when the list is empty.
std::string Describe(const std::vector<ContentFault>& faults) {
  std::string s;
  for (const ContentFault& f : faults) s += "\n  " + f.ToString();
  return s;
}

// What the written file holds, read and checked as any authored house is.
std::vector<ContentFault> FaultsOfWritten(const LevelData& draft, const Libraries& lib, LevelData& read) {
  std::vector<ContentFault> faults;
  // CheckLevel runs only on a level that parsed; otherwise the parser's faults alone are returned.
  if (ParseLevel(LevelToJson(draft), "draft.json", read, faults)) CheckLevel(read, lib.materials, lib.themes, faults);
  return faults;
}

TEST(HouseGenerator, EveryThemeSizeAndLayoutDraftsAValidHouseWithEverything) {
  const Libraries lib;
  // Three sizes by four layouts make twelve drafts for each theme, all from seed 3, so a failure
  // comes back on the next run.
  for (const auto& [name, theme] : lib.themes.themes())
    for (HouseSize size : {HouseSize::Small, HouseSize::Medium, HouseSize::Large})
      for (HouseLayout layout : {HouseLayout::Open, HouseLayout::Corridor, HouseLayout::Wing, HouseLayout::Hall}) {
        HouseRequest q;
        q.theme = name;
        q.seed = 3;
        q.size = size;
        q.layout = layout;
        q.layoutGiven = true;
        LevelData draft, read;
        std::string error;
        std::vector<ContentFault> faults;
        const std::string what = name + "/" + HouseLayoutName(layout) + "/" + std::to_string(static_cast<int>(size));
        // A failed draft ends the test, since the checks below need its contents; those use
        // EXPECT, so one bad house does not hide the next.
        ASSERT_TRUE(GenerateHouse(q, lib.materials, lib.themes, draft, error, faults)) << what << ": " << error
                                                                                       << Describe(faults);
        // From here on the checks look at the level read back, so anything the JSON writer drops
        // counts as missing.
        faults = FaultsOfWritten(draft, lib, read);
        EXPECT_TRUE(faults.empty()) << what << Describe(faults);
        EXPECT_EQ(read.theme, name);
        EXPECT_GE(read.rooms.size(), 2u) << what;
        EXPECT_FALSE(read.furniture.empty()) << what;
        EXPECT_GE(read.loot.size(), 8u) << what;
        EXPECT_FALSE(read.policePaths.empty()) << what;
        EXPECT_FALSE(read.keySpots.empty()) << what;
        for (const LevelFurniture& f : read.furniture)
          EXPECT_NE(std::find(theme.furniture.begin(), theme.furniture.end(), f.model), theme.furniture.end()) << what;
        if (layout == HouseLayout::Hall) {
          EXPECT_GE(read.cameras.size(), 2u) << what;
        }
      }
}

TEST(HouseGenerator, TheSeedDecidesTheDraft) {
  const Libraries lib;
  // The lambda returns a string, so it must use EXPECT: a fatal ASSERT works only in functions
  // returning void.
  auto draft = [&](uint32_t seed) {
    HouseRequest q;
    q.theme = "suburban";
    q.seed = seed;
    // With the name fixed, the seed is the only field that differs between calls.
    q.name = "Draft";
    LevelData l;
    std::string error;
    std::vector<ContentFault> faults;
    EXPECT_TRUE(GenerateHouse(q, lib.materials, lib.themes, l, error, faults)) << error;
    return LevelToJson(l);
  };
  EXPECT_EQ(draft(7), draft(7));
  // A set drops equal texts, so four entries mean that no two of the four drafts are the same.
  std::set<std::string> different{draft(1), draft(2), draft(3), draft(4)};
  EXPECT_EQ(different.size(), 4u);
}

TEST(GenerateLevelCommand, ADraftInTheContentIsPlayedThroughByTheBot) {
  const fs::path dir = fs::temp_directory_path() / ("heist_generate_" + std::to_string(::getpid()));
  fs::create_directories(dir / "levels");
  for (const char* data : {"catalogues", "sdk"})
    fs::copy(ContentDirectory() + "/" + data, dir / data, fs::copy_options::recursive);
  // Models are linked rather than copied; the levels are copied, because the draft is written in
  // among them.
  if (fs::exists(ContentDirectory() + "/models")) fs::create_directory_symlink(ContentDirectory() + "/models", dir / "models");
  for (const auto& e : fs::directory_iterator(ContentDirectory() + "/levels")) fs::copy(e.path(), dir / "levels");
  const std::string env = "HEIST_CONTENT_DIR=" + dir.string() + " ";
  const std::string heist = std::string(HEIST_BINARY);
  // The file's stem is the level's id later on: z_draft.json is played with --level z_draft.
  const auto made = heist::test::RunCommand(env + heist + " generate-level --theme bank --seed 5 --size small " +
                                            "--name Drafted --order 900 --out " + (dir / "levels/z_draft.json").string() +
                                            " 2>&1");
  EXPECT_EQ(made.code, 0) << made.out;
  EXPECT_NE(made.out.find("drafted \"Drafted\" (bank"), std::string::npos) << made.out;
  const auto valid = heist::test::RunCommand(env + heist + " validate-levels " + dir.string() + " 2>&1");
  EXPECT_EQ(valid.code, 0) << valid.out;
  const auto played = heist::test::RunCommand(env + heist + " report --difficulty --skill careful --seeds 1 --level z_draft --png " +
                                              (dir / "d.png").string() + " 2>&1");
  EXPECT_EQ(played.code, 0) << played.out;
  // One run of the draft, finished (won, or busted) rather than left unfinished: the row reads
  // "N z_draft Drafted regular careful W/1 R % S BUSTED UNFINISHED SECONDS".
  std::istringstream table(played.out);
  std::string line;
  std::vector<std::string> row;
  while (std::getline(table, line))
    if (line.find(" z_draft ") != std::string::npos) {
      std::istringstream words(line);
      std::vector<std::string> cells;
      for (std::string w; words >> w;) cells.push_back(w);
      // Cells are split at blanks, so the percent sign takes index 7, the busted count 9 and the
      // unfinished count 10. A house name of two words would shift them all, which is why the
      // draft is called by one.
      if (cells.size() >= 11 && cells[1] == "z_draft") row = cells;
    }
  ASSERT_GE(row.size(), 11u) << played.out;
  EXPECT_EQ(row[4], "careful");
  EXPECT_EQ(row[10], "0") << "unfinished\n" << played.out;
  // Winning is not required: a run that ends in a bust also shows that the house plays to an end.
  EXPECT_TRUE(row[5] == "1/1" || row[9] == "1") << played.out;
  const auto bad = heist::test::RunCommand(heist + " generate-level --theme castle --seed 1 --out /dev/null 2>&1");
  EXPECT_EQ(bad.code, 2);
  EXPECT_NE(bad.out.find("unknown theme 'castle'"), std::string::npos) << bad.out;
  fs::remove_all(dir);
}

}  // namespace
