// The feature switches: the first manager stays, and a switch reads off without a manager.
#include "game/state/manager_ab_test.h"

#include <gtest/gtest.h>

#include "platform/engine.h"

using namespace engine;

namespace {

// Sets up a manager on an inactive object, so its variable is assigned before activation, and
// reads the switches through static calls. A second manager is then added, and one world step has
// to remove it while the first stays the registered instance.
TEST(FeatureSwitches, TheFirstManagerStaysAndALaterOneRemovesItself) {
  World world;
  EXPECT_FALSE(Manager_ABTest::KeySystemOn());
  auto flag = std::make_unique<Variable_Bool>();
  flag->InitValue = true;
  Variable_Bool* on = Resources::Add("On", std::move(flag));

  GameObject* first = GameObject::Create("ABTest");
  first->SetActive(false);
  first->AddComponent<Manager_ABTest>()->enableKeySystemVar = on;
  first->SetActive(true);
  EXPECT_TRUE(Manager_ABTest::KeySystemOn());
  EXPECT_FALSE(Manager_ABTest::BonusLevelOn()) << "no variable: off";

  Ref<GameObject> second = GameObject::Create("ABTest2");
  second->AddComponent<Manager_ABTest>();
  world.Step();
  // The reference tests false once its object is gone, so this checks the whole object was
  // removed.
  EXPECT_FALSE(second);
  EXPECT_EQ(engine::Instance<Manager_ABTest>()->gameObject(), first);
}

}  // namespace
