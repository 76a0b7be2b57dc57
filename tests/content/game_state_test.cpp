// The authored shared variables and the save root built from them.
#include "content/game_state.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "content/level_loader.h"
#include "platform/engine.h"

using namespace engine;

namespace {

TEST(GameState, AuthoredVariablesSaveAndLoadThroughTheSaveRoot) {
  World world;
  GameStateData data;
  std::vector<ContentFault> faults;
  ASSERT_TRUE(ReadGameState(ContentDirectory() + "/catalogues/variables.json", data, faults))
      << faults.front().ToString();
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
  EXPECT_EQ(saved.rfind("Player>Level:7|Money:120|", 0), 0u) << saved;
  EXPECT_NE(saved.find("Skin_bags_red:t"), std::string::npos);
  EXPECT_EQ(saved.find("CanMove"), std::string::npos);  // not saved

  s.playerLevel->runtimeValue = 0;
  skin->runtimeValue = false;
  s.savable->Load();
  EXPECT_EQ(s.playerLevel->runtimeValue, 7);
  EXPECT_TRUE(skin->runtimeValue);
}

TEST(GameState, FaultsNameTheField) {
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
    std::ofstream(path) << text;
    GameStateData data;
    std::vector<ContentFault> faults;
    EXPECT_FALSE(ReadGameState(path, data, faults)) << text;
    bool found = false;
    for (const auto& f : faults) found |= f.ToString().find(expected) != std::string::npos;
    EXPECT_TRUE(found) << text << "\nfirst fault: " << (faults.empty() ? "" : faults[0].ToString());
  }
}

}  // namespace
