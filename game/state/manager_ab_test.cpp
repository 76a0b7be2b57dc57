/*
 * Keeps one manager for the feature switches and answers static queries about them through it.
 */
#include "game/state/manager_ab_test.h"

#include "platform/game_object.h"

engine::WorldStatic<engine::Ref<Manager_ABTest>> Manager_ABTest::instance;

void Manager_ABTest::Awake() {
  if (Manager_ABTest* first = instance->get(); first && first != this) {
    engine::Destroy(gameObject());
    // Leaving here keeps the instance pointing at the first manager.
    return;
  }
  *instance = this;
}

namespace {
// The member pointer picks the switch, so the three queries share the same null checks.
bool On(Variable_Bool* Manager_ABTest::*field) {
  Manager_ABTest* m = engine::Instance<Manager_ABTest>();
  return m && m->*field && (m->*field)->runtimeValue;
}
}  // namespace

bool Manager_ABTest::KeySystemOn() { return On(&Manager_ABTest::enableKeySystemVar); }
bool Manager_ABTest::BagSystemOn() { return On(&Manager_ABTest::enableBagSystemVar); }
bool Manager_ABTest::BonusLevelOn() { return On(&Manager_ABTest::enableBonusLevelVar); }
