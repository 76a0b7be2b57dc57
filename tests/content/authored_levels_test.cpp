// The authored houses come to life: each one sets up with all its parts and plays to the point
// where the thief can move.
#include <set>

#include "content/level_navigation.h"
#include "content/level_reachability.h"
#include "content/level_validator.h"
#include "platform/physics.h"
#include "game/level/level_rules.h"
#include "tests/support/game_scene_test.h"

using namespace engine;

namespace {

class AuthoredLevels : public GameSceneTest {
 protected:
  AuthoredLevels() {
    scene.UseLevels(content.levels);
  }
  const LevelData* Data(const std::string& name) const {
    for (const LevelData& l : content.levels)
      if (l.name + "(Clone)" == name) return &l;
    return nullptr;
  }
  const CheckedContent& content = heist::content::Authored().levels;
};

TEST_F(AuthoredLevels, EveryHouseSetsUpWithAllItsParts) {
  ASSERT_TRUE(content.ok());
  // Two rounds of the lists play the tutorial, every regular house (also those a boss level skips
  // the first time round) and every boss house.
  std::set<std::string> played;
  const int last = static_cast<int>(2 * content.levels.size());
  for (int n = 0; n <= last && played.size() < content.levels.size(); ++n) {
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

// A solid piece stands in the house as one box: the collider that stops the thief, the police's
// navigation obstacle and the validator's walk grid all come from it; a piece that is not solid
// is only drawn.
TEST_F(AuthoredLevels, SolidFurnitureIsOneBoxForCollidersNavigationAndTheWalkGrid) {
  std::vector<ContentFault> faults;
  LevelData house;
  ASSERT_TRUE(ReadLevelFile(std::string(HEIST_TEST_FIXTURES) + "/levels/valid.json", house, faults));
  house.furniture.push_back({"furn_plant", {2, 0, 2}, 0, {0.6f, 1.2f, 0.6f}, false});
  const LevelFurniture sofa = house.furniture[0];
  GameObject* copy = Instantiate(*BuildLevelTemplate(house, materials, &content.themes));
  Transform* pieces = copy->transform()->Find("Furniture");
  ASSERT_NE(pieces, nullptr);
  ASSERT_EQ(pieces->childCount(), 2);

  GameObject* solid = pieces->GetChild(0)->gameObject();
  EXPECT_EQ(solid->GetComponent<MeshFilter>()->mesh.model, "furn_sofa");
  EXPECT_EQ(solid->layer(), kLevelFurnitureLayer);
  auto* collider = solid->GetComponent<BoxCollider>();
  ASSERT_NE(collider, nullptr);
  const OrientedBox box = collider->WorldBox();
  EXPECT_NEAR(box.center.x, sofa.position.x, 1e-4f);
  EXPECT_NEAR(box.center.z, sofa.position.z, 1e-4f);
  // Turned a quarter: its width runs along z.
  EXPECT_NEAR(std::abs(box.axes[0].z), 1, 1e-4f);
  EXPECT_NEAR(box.halfExtents.x, sofa.size.x / 2, 1e-4f);
  EXPECT_NEAR(box.halfExtents.z, sofa.size.z / 2, 1e-4f);
  const NavObstacle& nav = copy->GetComponent<Global_Level>()->navObstacles.back();
  EXPECT_EQ(nav.center, box.center);
  EXPECT_EQ(nav.size, sofa.size);

  EXPECT_EQ(pieces->GetChild(1)->gameObject()->GetComponent<BoxCollider>(), nullptr);
  const LevelWalkGrid grid(house);
  EXPECT_FALSE(grid.Walkable(sofa.position));
  EXPECT_FALSE(grid.Walkable(sofa.position + Vector3(0, 0, 1.2f)));  // along its length
  EXPECT_TRUE(grid.Walkable(sofa.position + Vector3(1.0f, 0, 0)));   // in front of it
  EXPECT_TRUE(grid.Walkable({2, 0, 2}));
  Destroy(copy);
}

}  // namespace
