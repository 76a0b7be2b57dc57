// The cohort-aware components: registration for their life time, the scene switches (with and
// without `exclude`), and the game components that copy a cohort value into a shared variable.
#include "ab_test_fixture.h"
#include "game/state/cohort_scriptable_bool.h"
#include "game/state/cohort_scriptable_int.h"
#include "game/state/listeners.h"
#include "sdk/ab_test/cohort_behaviour.h"
#include "sdk/ab_test/cohort_load_scene_by_string.h"
#include "sdk/ab_test/load_scene_when_cohort_set.h"

using namespace ab_test;
using VeltoInternal::VeltoABTestManager;

namespace {

constexpr const char* kTargetScene = "ABTestComponents_Target";

class CohortComponentsTest : public ABTestTest {
 protected:
  CohortComponentsTest() {
    engine::SceneManager::Register(kTargetScene, [] { engine::GameObject::Create("TargetSceneRoot"); });
    manager = Launch();
    manager->subManager = nullptr;  // the tests set the cohorts themselves
  }

  /// Sets a cohort with the given variant and text "ABTestVariantName" (none when null).
  void SetCohort(int64_t variant, const char* variantName = nullptr, bool keys = true, int lives = 4) {
    Velto::Cohort c;
    c.variantID = variant;
    if (variantName) c.strings = {{"ABTestVariantName", variantName}};
    c.bools = {{"enableKeySystem", keys}};
    c.ints = {{"lives", lives}};
    c.Initialize();
    manager->SetCohort(std::move(c));
  }

  /// Builds a component on a new object with its fields set before its set-up runs.
  template <class T>
  T* Make(const std::function<void(T*)>& setFields) {
    T* made = nullptr;
    engine::BuildHierarchy([&] {
      made = engine::GameObject::Create("CohortComponent")->AddComponent<T>();
      setFields(made);
    });
    return made;
  }

  /// The target scene was loaded at the end of the last frame.
  bool TargetLoaded() { return engine::SceneManager::ActiveSceneName() == kTargetScene; }

  VeltoABTestManager* manager = nullptr;
};

TEST_F(CohortComponentsTest, LoadSceneByStringLoadsForTheListedValuesOrWithExcludeForAllOthers) {
  struct Case {
    const char* value;  // null: the cohort has no such text
    bool exclude;
    bool loads;
  };
  const Case cases[] = {
      {"B", false, true}, {"C", false, true}, {"A", false, false}, {"b", false, false}, {nullptr, false, false},
      {"B", true, false}, {"C", true, false}, {"A", true, true},   {"b", true, true},   {nullptr, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.value ? c.value : "(missing)") + (c.exclude ? " exclude" : ""));
    NewWorld();
    manager = Launch();
    manager->subManager = nullptr;
    Make<Velto::CohortLoadScene_ByString>([&](auto* s) {
      s->sceneName = kTargetScene;
      s->parameterValues = {"B", "C"};
      s->exclude = c.exclude;
    });
    world->Step();
    EXPECT_FALSE(TargetLoaded()) << "nothing before the cohort";
    SetCohort(1, c.value);
    world->Step();
    EXPECT_EQ(TargetLoaded(), c.loads);
  }
}

TEST_F(CohortComponentsTest, LoadSceneByStringReadsItsOwnParameterAndAMissingOneAsEmptyText) {
  Make<Velto::CohortLoadScene_ByString>([](auto* s) {
    s->sceneName = kTargetScene;
    s->parameterName = "theme";
    s->parameterValues = {""};
  });
  log.Clear();
  SetCohort(1, "B");
  EXPECT_TRUE(log.Contains("Cohort : GetString : name = theme not found"));
  world->Step();
  EXPECT_TRUE(TargetLoaded());
}

TEST_F(CohortComponentsTest, LoadSceneWhenCohortSetWaitsForTheCohortOrLoadsAtOnceWhenItCameFirst) {
  Make<Velto::LoadSceneWhenCohortSet>([](auto* s) { s->sceneName = kTargetScene; });
  world->Steps(3);
  EXPECT_FALSE(TargetLoaded());
  SetCohort(1);
  world->Step();
  EXPECT_TRUE(TargetLoaded());

  NewWorld();
  manager = Launch();
  manager->subManager = nullptr;
  SetCohort(1);
  Make<Velto::LoadSceneWhenCohortSet>([](auto* s) { s->sceneName = kTargetScene; });
  world->Step();
  EXPECT_TRUE(TargetLoaded());
}

// Records its hooks in order.
class RecordingCohortBehaviour : public Velto::CohortBehaviour {
 public:
  std::vector<std::string>* calls = nullptr;
  void OnAwake() override { calls->push_back("OnAwake"); }
  void OnCohortSet(const Velto::Cohort& c) override { calls->push_back("OnCohortSet " + std::to_string(c.variantID)); }
  void OnAwakeEnd() override { calls->push_back("OnAwakeEnd"); }
};

TEST_F(CohortComponentsTest, ABehaviourListensFromItsSetUpUntilItsDestructionAndOnlyOnce) {
  std::vector<std::string> calls;
  auto* b = Make<RecordingCohortBehaviour>([&](auto* r) { r->calls = &calls; });
  EXPECT_TRUE(b->awaken);
  b->Awake();  // a second set-up pass does nothing
  SetCohort(1);
  SetCohort(2);  // every cohort set while registered
  engine::Destroy(b->gameObject());
  world->Step();
  SetCohort(3);
  EXPECT_EQ(calls, std::vector<std::string>({"OnAwake", "OnCohortSet 1", "OnCohortSet 2", "OnAwakeEnd"}));

  // One that comes late hears the current cohort during its set-up, after OnAwake.
  calls.clear();
  Make<RecordingCohortBehaviour>([&](auto* r) { r->calls = &calls; });
  EXPECT_EQ(calls, std::vector<std::string>({"OnAwake", "OnCohortSet 3"}));
  world.reset();  // the end of the run destroys it too
  EXPECT_EQ(calls, std::vector<std::string>({"OnAwake", "OnCohortSet 3", "OnAwakeEnd"}));
}

TEST_F(CohortComponentsTest, ScriptableBoolWritesTheVariableWithoutItsListenersAndRaisesItsOwnEvent) {
  auto v = std::make_unique<Variable_Bool>();
  v->InitValue = true;
  Variable_Bool* keys = engine::Resources::Add("EnableKeys", std::move(v));
  ASSERT_TRUE(keys->runtimeValue);
  int variableListener = 0;
  auto* listener = engine::GameObject::Create("KeysListener");
  listener->SetActive(false);
  auto* l = listener->AddComponent<Listener_Bool>();
  l->variableToListen = keys;
  l->events.AddListener([&](bool) { ++variableListener; });
  listener->SetActive(true);

  int changed = 0;
  Make<Cohort_ScriptableBool>([&](auto* s) {
    s->variableBool = keys;
    s->boolName = "enableKeySystem";
    s->invokeOnChange.AddListener([&] { ++changed; });
  });
  EXPECT_EQ(changed, 0) << "no cohort yet";
  SetCohort(1, nullptr, /*keys=*/false);
  EXPECT_FALSE(keys->runtimeValue);
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(variableListener, 0) << "a direct write notifies nobody";

  // A component created after the cohort updates its variable during its own set-up; a name the
  // cohort lacks sets false after a warning.
  keys->runtimeValue = true;
  int lateChanged = 0;
  Make<Cohort_ScriptableBool>([&](auto* s) {
    s->variableBool = keys;
    s->boolName = "enableBossLevels";
    s->invokeOnChange.AddListener([&] { ++lateChanged; });
  });
  EXPECT_FALSE(keys->runtimeValue);
  EXPECT_EQ(lateChanged, 1);
  EXPECT_TRUE(log.Contains("Cohort : GetBool : name = enableBossLevels not found"));
}

TEST_F(CohortComponentsTest, ScriptableIntWritesTheCohortIntegerOrZero) {
  Variable_Int* lives = engine::Resources::Add("Lives", std::make_unique<Variable_Int>());
  lives->runtimeValue = 9;
  int changed = 0;
  auto* s = Make<Cohort_ScriptableInt>([&](auto* c) {
    c->variableIntToSet = lives;
    c->intName = "lives";
    c->invokeOnChange.AddListener([&] { ++changed; });
  });
  SetCohort(1, nullptr, true, -7);
  EXPECT_EQ(lives->runtimeValue, -7);
  s->intName = "missing";
  SetCohort(2);
  EXPECT_EQ(lives->runtimeValue, 0);
  EXPECT_EQ(changed, 2);
}

TEST_F(CohortComponentsTest, AScriptableComponentWithoutAVariableWarnsAndStillRaisesItsEvent) {
  int changed = 0;
  Make<Cohort_ScriptableBool>([&](auto* s) {
    s->boolName = "enableKeySystem";
    s->invokeOnChange.AddListener([&] { ++changed; });
  });
  SetCohort(1);
  EXPECT_TRUE(log.Contains("Cohort_ScriptableBool : no variable set for enableKeySystem"));
  EXPECT_EQ(changed, 1);
}

}  // namespace
