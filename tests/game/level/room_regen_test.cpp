// The room-regeneration aid puts taken loot back where it stood on a press of space.
#include "game/level/room_regen.h"

#include "platform/input.h"
#include "tests/support/game_scene_test.h"

using namespace engine;

namespace {

// Removes one item from a three-item room, presses space and checks that the missing item comes
// back. The aid records the room when it starts: unitList points at the live items, and propList
// holds a matching object for each, parked below the room at y -50. World steps are needed for
// that start, for the destruction and for the key press to be seen.
class RoomRegen : public GameSceneTest {};

TEST_F(RoomRegen, PutsBackWhatWasTakenOnSpace) {
  generator->levelList = {Template(House("Room", 3))};
  level->runtimeValue = 1;
  generator->GenerationSetup();
  for (const auto& p : generator->totalProps) p->CallScaleUpRoutine();
  GameObject* props = generator->currentLevel->propsParents;
  auto* regen = props->AddComponent<Room_Regen>();
  world.Step();  // Start records the room
  ASSERT_EQ(regen->unitList.size(), 3u);
  ASSERT_EQ(regen->propList.size(), 3u);
  EXPECT_EQ(regen->propList[1].correspondingObj->transform()->position(), Vector3(0, -50, 0));

  // Noted before the item goes, since its replacement is a different object that must match it.
  const Vector3 where = regen->unitList[1]->transform()->position();
  const MaterialPtr material = regen->unitList[1]->GetComponent<MeshRenderer>()->sharedMaterial();
  Destroy(regen->unitList[1]->gameObject());
  world.Step();
  EXPECT_FALSE(regen->unitList[1]);
  const Ref<PropScript> kept = regen->unitList[0];

  InputFeed::KeyDown(KeyCode::Space);
  world.Step();
  InputFeed::KeyUp(KeyCode::Space);
  world.Step();
  ASSERT_TRUE(regen->unitList[1]);
  EXPECT_EQ(regen->unitList[1]->transform()->position(), where);
  EXPECT_EQ(regen->unitList[1]->transform()->parent(), props->transform());
  EXPECT_EQ(regen->unitList[1]->GetComponent<MeshRenderer>()->sharedMaterial(), material);
  EXPECT_NE(regen->unitList[1]->GetComponent<BoxCollider>(), nullptr);
  EXPECT_EQ(regen->unitList[0], kept) << "items still there are left alone";
}

}  // namespace
