// Loot: values from mesh sizes, golden and special items, the pop-up, a pickup that books once
// and flies into the bag, and the key.
#include "game/state/storage.h"
#include "platform/text3d.h"
#include "tests/game/actors/actor_scene.h"

using namespace engine;

namespace {

// Builds its items by hand, so a test can read what InitFunction left in PropScript without
// generating a level. Tests that need a real contact add the thief or a policeman and step the
// world.
class Loot : public ActorScene {
 protected:
  /// An item as a house holds it and the generator sets it up: mesh, renderer, trigger box.
  PropScript* Item(const Vector3& meshSize, const Vector3& at = {0, 0.25f, 0}, bool special = false) {
    // The mesh goes on before FitToMesh, which takes the box from it, and InitFunction comes last,
    // when renderer and box are in place.
    GameObject* item = GameObject::Create("Item");
    item->SetLayer(ActorLayers::kLoot);
    item->transform()->SetPosition(at);
    item->AddComponent<MeshFilter>()->mesh = Mesh::Primitive(PrimitiveType::Box, meshSize);
    item->AddComponent<MeshRenderer>()->SetSharedMaterial(Material::Create("Wood"));
    auto* prop = item->AddComponent<PropScript>();
    auto* box = item->AddComponent<BoxCollider>();
    box->FitToMesh();
    // Three more on each axis: a mesh of 1.5 x 1 x 1 gets a box of 4.5 x 4 x 4, so the thief
    // touches it well before he reaches the mesh.
    box->SetSize(box->size() + Vector3(3, 3, 3));
    prop->InitFunction(special);
    return prop;
  }
};

TEST_F(Loot, ValueIsTheLargerMeshSideRoundedHalfToEven) {
  // Depth does not count: 1 x 1 x 9 is worth 1. Halves go to the even neighbour, so 1.5 and 2.5
  // both give 2 while 3.5 gives 4. A side of 0.4 would round to 0, yet the expected value is 1.
  struct Case {
    Vector3 size;
    int value;
  } cases[] = {{{0.4f, 0.3f, 5}, 1}, {{1.5f, 0.2f, 1}, 2}, {{2.5f, 1, 1}, 2},
               {{3.5f, 1, 1}, 4},    {{0.3f, 1.5f, 1}, 2}, {{1, 1, 9}, 1}};
  for (const Case& c : cases) {
    PropScript* prop = Item(c.size);
    // Gold falls by chance, so both outcomes are accepted: a side of 2.5 gives 2, or 6 when
    // golden.
    const int expected = prop->isGold ? 3 * c.value : c.value;
    EXPECT_EQ(prop->value, expected) << c.size.x << " x " << c.size.y << (prop->isGold ? " golden" : "");
  }
  // The node's own scale does not count: the mesh's own units do.
  GameObject* parent = GameObject::Create("Shelf");
  // If the shelf's scale counted, 0.4 would become 1.6 and the value 2 instead of 1.
  parent->transform()->SetLocalScale({4, 4, 4});
  GameObject* item = GameObject::Create("Scaled", parent->transform());
  item->AddComponent<MeshFilter>()->mesh = Mesh::Primitive(PrimitiveType::Box, {0.4f, 0.3f, 0.3f});
  auto* prop = item->AddComponent<PropScript>();
  prop->InitFunction(false);
  EXPECT_EQ(prop->value, prop->isGold ? 3 : 1);
  // The pop-up size does take in the parent's scale: 4, or 4 x 0.99 = 3.96 for a golden item.
  EXPECT_NEAR(prop->initScale.x, prop->isGold ? 3.96f : 4.0f, 1e-4f) << "it pops up to its world scale";
}

TEST_F(Loot, SomeOrdinaryItemsTurnGoldenAndSpecialOnesNever) {
  int golden = 0;
  for (int i = 0; i < 400; ++i) {
    PropScript* prop = Item({0.4f, 0.3f, 0.3f});
    if (prop->isGold) {
      ++golden;
      EXPECT_EQ(prop->value, 3);
      EXPECT_EQ(prop->refColor, generator->goldenColorText);
      EXPECT_EQ(prop->selfMeshRend->sharedMaterial(), generator->goldenMat);
      EXPECT_NEAR(prop->initScale.x, 0.99f, 1e-5f);
      EXPECT_EQ(prop->transform()->childCount(), 1) << "with its sparkle";
    } else {
      EXPECT_EQ(prop->value, 1);
      EXPECT_EQ(prop->refColor, generator->normalColorText);
    }
    EXPECT_EQ(prop->transform()->localScale(), Vector3(0, 0, 0)) << "hidden until the pop-up";
    EXPECT_TRUE(prop->selfcollider->isTrigger());
  }
  // The draw is random, so the bounds are wide: 6 to 44 golden items out of 400 pass.
  EXPECT_GT(golden, 5);
  EXPECT_LT(golden, 45);
  // By its size a side of 2.5 would be worth 2, so the 10 shows that a special item's value does
  // not come from its mesh.
  for (int i = 0; i < 200; ++i) {
    PropScript* prop = Item({2.5f, 1, 1}, {0, 0.25f, 0}, true);
    EXPECT_FALSE(prop->isGold);
    EXPECT_TRUE(prop->isSpecial);
    EXPECT_EQ(prop->value, 10);
    EXPECT_EQ(prop->refColor, generator->specialColorText);
  }
}

TEST_F(Loot, PopsUpPastItsSizeAndSettles) {
  PropScript* prop = Item({1, 1, 1});
  // Overwritten because a golden item would settle at 0.99 and fail the exact comparison at the
  // end.
  prop->initScale = {1, 1, 1};
  prop->CallScaleUpRoutine();
  world.RunFor(0.13);
  EXPECT_GT(prop->transform()->localScale().x, 0.9f);
  world.RunFor(0.05);
  EXPECT_GT(prop->transform()->localScale().x, 1.05f);
  world.RunFor(0.2);
  EXPECT_EQ(prop->transform()->localScale(), Vector3(1, 1, 1));
}

TEST_F(Loot, PickupBooksOnceShowsItsValueAndFliesIntoTheBag) {
  main->totalItemCount = 4;
  Player_Control* thief = SpawnThief({0, 0, 0});
  PropScript* prop = Item({1.5f, 1, 1}, {0, 0.25f, 5});
  // The item is destroyed during the test. The Ref turns false then, while value, gold flag and
  // colour are copied beforehand because prop must not be read afterwards.
  Ref<GameObject> item = prop->gameObject();
  const int value = prop->value;
  const bool wasBig = prop->isGold;
  prop->CallScaleUpRoutine();  // a hidden item has no size to touch
  world.RunFor(0.3);
  Down();
  world.Step();
  Steer(0, 1);
  // The box reaches from z = 5 back to about z = 3 and he starts at 1.5, so at 8.7 a second the
  // contact comes well within 60 frames.
  ASSERT_TRUE(world.StepUntil([&] { return main->GetCurrentItemCount() > 0; }, 60));
  EXPECT_EQ(main->GetTmpMoneyCount(), value);
  EXPECT_FALSE(prop->selfcollider->enabled()) << "taken once";
  EXPECT_EQ(HapticCount(HapticType::LightImpact), 1);
  EXPECT_EQ(CountObjects("ScoreText(Clone)"), 1);
  const Color colour = prop->refColor;
  // A later contact (his body switched off and on by the box) books nothing more.
  prop->OnTriggerEnter(thief->selfCollider);
  EXPECT_EQ(main->GetCurrentItemCount(), 1);
  world.RunFor(0.2);
  ASSERT_TRUE(item);
  EXPECT_GT(item->transform()->position().y, 2.0f) << "arcing up towards height 8";
  EXPECT_LT(item->transform()->localScale().x, 0.8f) << "and shrinking";
  world.RunFor(0.35);
  EXPECT_FALSE(item) << "gone into the bag";
  // Its floating value, which goes back to the pool a second after it showed.
  GameObject* score = GameObject::Find("ScoreText(Clone)");
  ASSERT_NE(score, nullptr);
  auto* text = score->GetComponentInChildren<TextMesh>();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text, "+ $ " + std::to_string(value));
  EXPECT_EQ(text->fontSize, wasBig ? 8 : 5);
  // In its colour, and by now half-way up and fading out.
  EXPECT_EQ(Color(text->color.r, text->color.g, text->color.b, colour.a), colour);
  EXPECT_LT(text->color.a, colour.a * 0.95f);
  EXPECT_GT(text->transform()->localPosition().y, 1.5f + 0.5f) << "risen above where it appeared";
  // With the earlier 0.2 and 0.35 this makes 1.05 s since the pickup, just past the second after
  // which the text is pooled.
  world.RunFor(0.5);
  EXPECT_EQ(Manager_Storage::PooledCount("ScoreText"), 1u);
  (void)thief;
}

TEST_F(Loot, KeyCountsForTheChest) {
  level->runtimeValue = 2;
  Player_Control* thief = SpawnThief({0, 0, 0});
  GameObject* key = Instantiate(generator->key);
  key->transform()->SetPosition({0, 0, 4});
  Ref<GameObject> alive = key;
  Down();
  world.Step();
  Steer(0, 1);
  world.Step();  // his first step opens the HUD, which shows the keys held
  const int refreshes = hud->keyRefreshes;
  // The key is 2.5 ahead of him, and 0.3 s at 8.7 covers 2.6.
  world.RunFor(0.3);
  EXPECT_EQ(keyCount->runtimeValue, 1);
  EXPECT_EQ(lastKeyLevel->runtimeValue, 2);
  EXPECT_EQ(hud->keyRefreshes, refreshes + 1);
  EXPECT_EQ(HapticCount(HapticType::HeavyImpact), 1);
  world.RunFor(0.6);
  EXPECT_FALSE(alive);
  EXPECT_EQ(main->GetCurrentItemCount(), 0) << "a key is not loot";
  (void)thief;
}

TEST_F(Loot, NothingButTheThiefTakesLoot) {
  main->totalItemCount = 2;
  PropScript* a = Item({0.5f, 0.5f, 0.5f}, {0, 0.25f, 0});
  PropScript* b = Item({0.5f, 0.5f, 0.5f}, {0.5f, 0.25f, 0});
  // Comes before SpawnPoliceman, which tries to warp the agent onto the active navigation surface
  // that Floor builds.
  Floor();
  SpawnPoliceman({0, 0, 0});
  world.RunFor(0.5);
  EXPECT_EQ(main->GetCurrentItemCount(), 0);
  EXPECT_TRUE(a->selfcollider->enabled());
  EXPECT_TRUE(b->selfcollider->enabled());
}

}  // namespace
