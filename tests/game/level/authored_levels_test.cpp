// The authored houses come to life: each one sets up with all its parts and plays to the point
// where the thief can move.
#include <set>

#include "content/level_validator.h"
#include "game/level/level_rules.h"
#include "tests/game/level/level_scene.h"

using namespace engine;

namespace {

class AuthoredLevels : public LevelScene {
 protected:
  AuthoredLevels() {
    content = LoadCheckedContent(ContentDirectory());
    materials = content.materials;
    const LevelTemplates t = BuildLevelTemplates(content.levels, materials);
    generator->tutoLevel = t.tutorial;
    generator->levelList = t.regular;
    generator->bossLevelList = t.boss;
  }
  const LevelData* Data(const std::string& name) const {
    for (const LevelData& l : content.levels)
      if (l.name + "(Clone)" == name) return &l;
    return nullptr;
  }
  CheckedContent content;
};

TEST_F(AuthoredLevels, EveryHouseSetsUpWithAllItsParts) {
  ASSERT_TRUE(content.ok());
  // Levels 0 to 14 play the tutorial, every regular house and both boss houses.
  std::set<std::string> played;
  for (int n = 0; n <= 14; ++n) {
    level->runtimeValue = n;
    StartLevelAndWait();
    const LevelData* data = Data(CurrentLevelName());
    ASSERT_NE(data, nullptr) << CurrentLevelName();
    played.insert(data->name);
    const size_t special = data->specialLoot ? data->specialLoot->size() : 0;
    EXPECT_EQ(main->totalItemCount, static_cast<int>(data->loot.size() + special)) << data->name;
    EXPECT_EQ(main->GetSplines().size(), data->policePaths.size()) << data->name;
    EXPECT_EQ(generator->currentLevel->keyTransform.size(), data->keySpots.size()) << data->name;
    EXPECT_EQ(main->GetPoliceList().size() > 0, !data->policePaths.empty()) << data->name;
    ASSERT_NE(main->GetPlayer(), nullptr) << data->name;
    // The thief starts at the car spot (his entrance then walks him out of the car).
    EXPECT_EQ(main->GetPlayer()->GetComponent<Player_Control>()->initPos, data->carSpot.position) << data->name;
    EXPECT_EQ(hud->keyShown, IsKeyLevelNumber(n)) << data->name << " at level " << n;
    main->ResetGameVariables();
    world.Step();
  }
  EXPECT_EQ(played.size(), content.levels.size());
}

}  // namespace
