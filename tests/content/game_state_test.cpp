// The authored shared variables and the save root built from them.
#include "content/game_state.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "content/level_loader.h"
#include "platform/engine.h"

using namespace engine;

namespace {

// Round trip through the save text: set values, save, inspect the stored string, overwrite the
// values, then load and expect the saved ones back.
TEST(GameState, AuthoredVariablesSaveAndLoadThroughTheSaveRoot) {
  World world;
  GameStateData data;
  std::vector<ContentFault> faults;
  ASSERT_TRUE(ReadGameState(ContentDirectory() + "/catalogues/variables.json", data, faults))
      << faults.front().ToString();
  // A variable outside the authored file, passed to the install as an extra, must be saved with
  // the rest. Resources takes ownership; the raw pointer it returns is used from here on.
  auto extra = std::make_unique<Variable_Bool>();
  extra->variableName = "Skin_bags_red";
  Variable_Bool* skin = Resources::Add("Skin_bags_red", std::move(extra));
  GameState s = InstallGameState(data, {skin});
  ASSERT_NE(s.playerLevel, nullptr);
  ASSERT_NE(s.enableBagSystem, nullptr);
  s.playerLevel->runtimeValue = 7;
  s.playerMoney->runtimeValue = 120;
  s.playerCanMove->runtimeValue = true;
  skin->runtimeValue = true;
  s.savable->Save();
  const std::string saved = Prefs::GetString("STO");
  // Searching backwards from position 0 can match only at the start, so this pins the section
  // name, the order of the first two variables and the separators.
  EXPECT_EQ(saved.rfind("Player>Level:7|Money:120|", 0), 0u) << saved;
  EXPECT_NE(saved.find("Skin_bags_red:t"), std::string::npos);
  EXPECT_EQ(saved.find("CanMove"), std::string::npos);  // not saved

  // Without this reset the checks below would pass even if Load did nothing.
  s.playerLevel->runtimeValue = 0;
  skin->runtimeValue = false;
  s.savable->Load();
  EXPECT_EQ(s.playerLevel->runtimeValue, 7);
  EXPECT_TRUE(skin->runtimeValue);
}

// A damaged save: what the rules cannot reach is brought into range with a warning; the rest
// of the save, and a sound save, load as they are.
TEST(GameState, LoadedValuesOutOfTheirRangeAreBroughtIntoIt) {
  // The numbers after the save text are the values expected after loading, and warnings is how
  // many of them had to be corrected. In the last row 250 becomes 100, -9 becomes -1 and -1
  // becomes 0, hence 3. The largest int is still a valid level, money and last key.
  struct Case {
    const char* save;
    int level, money, bag, lastKey, keys;
    int warnings;
  } cases[] = {
      {"Player>Level:7|Money:120|BagProgress:50|LastKey:6|Keys:2", 7, 120, 50, 6, 2, 0},
      {"Player>Level:0|Money:0|BagProgress:0|LastKey:-1|Keys:0", 0, 0, 0, -1, 0, 0},
      {"Player>Level:2147483647|Money:2147483647|BagProgress:100|LastKey:2147483647|Keys:3", 2147483647, 2147483647,
       100, 2147483647, 3, 0},
      {"Player>Level:-4|Money:120|BagProgress:50|LastKey:6|Keys:2", 0, 120, 50, 6, 2, 1},
      {"Player>Level:7|Money:-2147483648|BagProgress:50|LastKey:6|Keys:7", 7, 0, 50, 6, 3, 2},
      {"Player>Level:7|Money:120|BagProgress:250|LastKey:-9|Keys:-1", 7, 120, 100, -1, 0, 3},
  };
  for (const Case& c : cases) {
    World world;
    GameStateData data;
    std::vector<ContentFault> faults;
    ASSERT_TRUE(ReadGameState(ContentDirectory() + "/catalogues/variables.json", data, faults));
    GameState s = InstallGameState(data, {});
    // Written straight to the key that Save uses, since the text must hold values that normal play
    // would not store.
    Prefs::SetString("STO", c.save);
    // Starts after the install, so that the count covers what the load logs.
    LogCapture log;
    s.savable->Load();
    EXPECT_EQ(s.playerLevel->runtimeValue, c.level) << c.save;
    EXPECT_EQ(s.playerMoney->runtimeValue, c.money) << c.save;
    EXPECT_EQ(s.bagProgress->runtimeValue, c.bag) << c.save;
    EXPECT_EQ(s.lastKeyLevel->runtimeValue, c.lastKey) << c.save;
    EXPECT_EQ(s.keyCount->runtimeValue, c.keys) << c.save;
    int warnings = 0;
    for (const LogLine& line : log.Lines()) warnings += line.severity == LogSeverity::Warning ? 1 : 0;
    EXPECT_EQ(warnings, c.warnings) << c.save;
  }
  World world;
  GameStateData data;
  std::vector<ContentFault> faults;
  ASSERT_TRUE(ReadGameState(ContentDirectory() + "/catalogues/variables.json", data, faults));
  GameState s = InstallGameState(data, {});
  // A save may name just one variable. This one checks the wording of the warning, which gives the
  // name, the stored value and the value used instead.
  Prefs::SetString("STO", "Player>Keys:9");
  LogCapture log;
  s.savable->Load();
  EXPECT_TRUE(log.Contains("Out of range var Keys : 9 loaded as 3"));
}

TEST(GameState, FaultsNameTheField) {
  // Each pair is a file's text and a part of the fault it must cause. A name with a colon or an
  // angle bracket is refused like an empty one; both are separators in the save text, as in
  // Player>Level:7.
  const std::pair<const char*, const char*> cases[] = {
      {R"({"variables": []})", "variables: no variable has the role \"playerLevel\""},
      {R"({"variables": [{"role": "playerLevel", "type": "bool", "name": "L", "init": true, "saved": true}]})",
       "variables[0].type: role \"playerLevel\" is a int variable"},
      {R"({"variables": [{"role": "playerLevel", "type": "int", "name": "Le:vel", "init": 0, "saved": true}]})",
       "variables[0].name: must be a non-empty name"},
      {R"({"variables": [{"role": "playerLevel", "type": "int", "name": "L", "init": 0, "saved": true},
                        {"role": "playerMoney", "type": "int", "name": "L", "init": 0, "saved": true}]})",
       "variables[1].name: name \"L\" is used twice"},
      {R"({"variables": [{"role": "wings", "type": "int", "name": "W", "init": 0, "saved": true}]})",
       "variables[0].role: unknown role \"wings\""},
      {R"({"sectionName": "A>B", "variables": []})", "sectionName: must be a non-empty name"},
      {"{", "is not valid JSON"},
  };
  const std::string path = testing::TempDir() + "/variables_fault.json";
  for (const auto& [text, expected] : cases) {
    // The temporary stream closes at the end of this statement, so the text is on disk before it
    // is read; each case overwrites the file of the one before.
    std::ofstream(path) << text;
    GameStateData data;
    std::vector<ContentFault> faults;
    EXPECT_FALSE(ReadGameState(path, data, faults)) << text;
    bool found = false;
    // Any fault may carry the expected text, so a case does not depend on the order of faults or
    // on others reported beside it.
    for (const auto& f : faults) found |= f.ToString().find(expected) != std::string::npos;
    EXPECT_TRUE(found) << text << "\nfirst fault: " << (faults.empty() ? "" : faults[0].ToString());
  }
}

}  // namespace
