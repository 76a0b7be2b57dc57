// The object model's life-cycle contract: which calls arrive, in which order, under each change.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine.h"

using namespace engine;

namespace {

// Points at the running fixture's list. While it is null, Record drops the call, so behaviours may
// run outside a LifeCycle test.
std::vector<std::string>* g_calls = nullptr;

void Record(const Object* who, const char* what) {
  if (g_calls) g_calls->push_back(who->name + "." + what);
}

class Recorder : public Behaviour {
 public:
  // The tag arrives through AddComponent's argument, so the name is set in the constructor.
  // Setting it afterwards would be too late for Awake and OnEnable, which are recorded inside
  // AddComponent on an active object.
  explicit Recorder(std::string tag = "") { name = std::move(tag); }
  void Awake() override { Record(this, "Awake"); }
  void OnEnable() override { Record(this, "OnEnable"); }
  void Start() override { Record(this, "Start"); }
  void Update() override { Record(this, "Update"); }
  void LateUpdate() override { Record(this, "LateUpdate"); }
  void OnDisable() override { Record(this, "OnDisable"); }
  void OnDestroy() override { Record(this, "OnDestroy"); }
};

// Only Start: must not be visited in the per-frame passes.
class Quiet : public Behaviour {
 public:
  void Start() override { Record(this, "Start"); }
};

class LifeCycle : public testing::Test {
 protected:
  void SetUp() override { g_calls = &calls; }
  // Runs before the fixture's members are destroyed, so calls made while the world goes down are
  // not recorded.
  void TearDown() override { g_calls = nullptr; }
  Recorder* Add(GameObject* go, const std::string& name) {
    return go->AddComponent<Recorder>(name);
  }
  // Hands over the calls and empties the list, so each check covers just what happened since the
  // previous Take.
  std::vector<std::string> Take() {
    auto out = calls;
    calls.clear();
    return out;
  }
  // Declared before the world, so it is destroyed after it.
  std::vector<std::string> calls;
  World world;
};

using Calls = std::vector<std::string>;

TEST_F(LifeCycle, AddComponentOnActiveObjectWakesAtOnceAndStartsAtNextPass) {
  GameObject* go = GameObject::Create("A");
  Add(go, "a");
  EXPECT_EQ(Take(), (Calls{"a.Awake", "a.OnEnable"}));
  world.Step();
  EXPECT_EQ(Take(), (Calls{"a.Start", "a.Update", "a.LateUpdate"}));
  world.Step();
  EXPECT_EQ(Take(), (Calls{"a.Update", "a.LateUpdate"}));
}

TEST_F(LifeCycle, InactiveObjectWakesAtFirstActivationOnly) {
  GameObject* go = GameObject::Create("A");
  go->SetActive(false);
  Add(go, "a");
  world.Step();
  EXPECT_TRUE(Take().empty());
  go->SetActive(true);
  EXPECT_EQ(Take(), (Calls{"a.Awake", "a.OnEnable"}));
  // Awake is spent on the first activation, so switching off and on again brings OnDisable and
  // OnEnable alone. Start is still owed, because no pass has run since the object woke, and it
  // comes once in the Step below.
  go->SetActive(false);
  go->SetActive(true);
  EXPECT_EQ(Take(), (Calls{"a.OnDisable", "a.OnEnable"}));
  world.Step();
  EXPECT_EQ(Take(), (Calls{"a.Start", "a.Update", "a.LateUpdate"}));
}

TEST_F(LifeCycle, ActivationRunsParentsBeforeChildrenAndRespectsActiveSelf) {
  GameObject* parent = GameObject::Create("P");
  parent->SetActive(false);
  GameObject* child = GameObject::Create("C", parent->transform());
  GameObject* off = GameObject::Create("O", parent->transform());
  // The object's own flag stays false when the parent is switched on, so "o" does not wake. It was
  // not enabled either, which is why the parent's later deactivation brings no call for it.
  off->SetActive(false);
  Add(parent, "p");
  Add(child, "c");
  Add(off, "o");
  EXPECT_TRUE(Take().empty());
  parent->SetActive(true);
  EXPECT_EQ(Take(), (Calls{"p.Awake", "p.OnEnable", "c.Awake", "c.OnEnable"}));
  EXPECT_FALSE(off->activeInHierarchy());
  parent->SetActive(false);
  EXPECT_EQ(Take(), (Calls{"p.OnDisable", "c.OnDisable"}));
}

TEST_F(LifeCycle, DisabledBehaviourAwakesButIsNotEnabledOrUpdated) {
  GameObject* go = GameObject::Create("A");
  go->SetActive(false);
  Recorder* r = Add(go, "a");
  r->SetEnabled(false);
  // Activation wakes a disabled behaviour but goes no further; OnEnable comes from SetEnabled
  // below, and Start from the next pass.
  go->SetActive(true);
  EXPECT_EQ(Take(), (Calls{"a.Awake"}));
  world.Step();
  EXPECT_TRUE(Take().empty());  // Start waits until enabled
  r->SetEnabled(true);
  EXPECT_EQ(Take(), (Calls{"a.OnEnable"}));
  world.Step();
  EXPECT_EQ(Take(), (Calls{"a.Start", "a.Update", "a.LateUpdate"}));
}

TEST_F(LifeCycle, DestroyIsDeferredAndTakesChildrenAlong) {
  GameObject* parent = GameObject::Create("P");
  GameObject* child = GameObject::Create("C", parent->transform());
  Add(parent, "p");
  Add(child, "c");
  world.Step();
  Take();
  // Refs rather than the plain pointers, which must not be used once the Step below has destroyed
  // the objects.
  Ref<GameObject> p(parent), c(child);
  Destroy(parent);
  EXPECT_TRUE(p);  // still there until the end of the frame
  EXPECT_TRUE(Take().empty());
  world.Step();
  // The doomed objects still get a full frame of passes. Then the whole tree is disabled before
  // any of it gets OnDestroy, parents first in both rounds.
  EXPECT_EQ(Take(), (Calls{"p.Update", "c.Update", "p.LateUpdate", "c.LateUpdate", "p.OnDisable", "c.OnDisable",
                           "p.OnDestroy", "c.OnDestroy"}));
  EXPECT_FALSE(p);
  EXPECT_FALSE(c);
  world.Step();
  EXPECT_TRUE(Take().empty());
}

TEST_F(LifeCycle, DestroyWithDelayWaitsScaledTime) {
  GameObject* go = GameObject::Create("A");
  Ref<GameObject> ref(go);
  Destroy(go, 0.5f);
  // 0.45 s is short of the 0.5 s delay and 0.55 s in total is past it. The margins keep the result
  // clear of the exact frame on which the delay runs out.
  world.RunFor(0.45);
  EXPECT_TRUE(ref);
  world.RunFor(0.1);
  EXPECT_FALSE(ref);
}

TEST_F(LifeCycle, NeverAwokenComponentGetsNoOnDestroy) {
  GameObject* go = GameObject::Create("A");
  go->SetActive(false);
  Add(go, "a");
  Destroy(go);
  world.Step();
  EXPECT_TRUE(Take().empty());
}

TEST_F(LifeCycle, DestroyingAComponentLeavesItsObject) {
  GameObject* go = GameObject::Create("A");
  Recorder* a = Add(go, "a");
  Add(go, "b");
  Take();
  Destroy(a);
  world.Step();
  auto got = Take();
  // Looks for one call instead of comparing the whole list, since the Step also records the
  // frame's Start, Update and LateUpdate calls of both behaviours.
  EXPECT_EQ(std::count(got.begin(), got.end(), "a.OnDestroy"), 1);
  EXPECT_EQ(go->GetComponents<Recorder>().size(), 1u);
  EXPECT_EQ(go->GetComponent<Recorder>()->name, "b");
}

TEST_F(LifeCycle, OnlyOverriddenPassesAreVisited) {
  GameObject* go = GameObject::Create("A");
  go->AddComponent<Quiet>()->name = "q";
  world.Steps(3);
  // After three frames, one Start is all there is: had Quiet's other calls been recorded they
  // would appear here too.
  EXPECT_EQ(Take(), (Calls{"q.Start"}));
}

TEST_F(LifeCycle, BehaviourAddedDuringUpdateRunsFromTheNextPass) {
  struct Spawner : Behaviour {
    bool done = false;
    void Update() override {
      Record(this, "Update");
      if (done) return;
      // Set before the component is added so that one "late" is made in total; without the flag
      // each Update would add another.
      done = true;
      gameObject()->AddComponent<Recorder>("late");
    }
  };
  GameObject* go = GameObject::Create("A");
  go->AddComponent<Spawner>()->name = "s";
  world.Step();
  // The new behaviour wakes inside the Update that adds it, but gets no Start, Update or
  // LateUpdate in that frame, not even the LateUpdate still to come.
  EXPECT_EQ(Take(), (Calls{"s.Update", "late.Awake", "late.OnEnable"}));
  world.Step();
  // The Start owed to the newcomer runs ahead of every Update of the frame, even that of the older
  // "s".
  EXPECT_EQ(Take(), (Calls{"late.Start", "s.Update", "late.Update", "late.LateUpdate"}));
}

TEST_F(LifeCycle, TemplateFieldsAreSetBeforeAwake) {
  struct Holder : Behaviour {
    int value = 0;
    // -1 can come from neither the default 0 nor the template's 7, so it would show that Awake did
    // not run.
    int seenInAwake = -1;
    void Awake() override { seenInAwake = value; }
  };
  auto prefab = MakePrefab("Thing", [] {
    GameObject* root = GameObject::Create("Thing");
    root->transform()->SetLocalPosition({1, 2, 3});
    GameObject* child = GameObject::Create("Child", root->transform());
    // The value is assigned after AddComponent has returned, when a component on an ordinary
    // active object would already be awake. The copy must therefore hold Awake back until its
    // fields are in place.
    child->AddComponent<Holder>()->value = 7;
    return root;
  });
  GameObject* parent = GameObject::Create("Parent");
  parent->transform()->SetLocalPosition({10, 0, 0});
  GameObject* copy = Instantiate(prefab, parent->transform());
  EXPECT_EQ(copy->name, "Thing(Clone)");
  EXPECT_EQ(copy->transform()->position(), Vector3(11, 2, 3));  // local placement kept under the parent
  Holder* h = copy->GetComponentInChildren<Holder>();
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->seenInAwake, 7);

  GameObject* placed = Instantiate(prefab, Vector3(5, 5, 5), IdentityRotation());
  // This form of Instantiate takes a world placement: it replaces the template's own (1, 2, 3) and
  // leaves the copy without a parent.
  EXPECT_EQ(placed->transform()->position(), Vector3(5, 5, 5));
  EXPECT_EQ(placed->transform()->parent(), nullptr);
}

TEST_F(LifeCycle, SceneLoadReplacesRootsButKeepsSurvivors) {
  SceneManager::Register("LifeCycleScene", [] { GameObject::Create("FromScene")->AddComponent<Recorder>("s"); });
  GameObject* keep = GameObject::Create("Keep");
  Add(keep, "k");
  DontDestroyOnLoad(keep);
  GameObject* gone = GameObject::Create("Gone");
  Add(gone, "g");
  Take();
  // The call just notes the request. The old roots stay findable until the Step below ends its
  // frame.
  SceneManager::LoadScene("LifeCycleScene");
  EXPECT_NE(GameObject::Find("Gone"), nullptr);  // at the end of the frame
  world.Step();
  // Searches for single calls, as the same Step also records the usual frame calls of the old
  // behaviours.
  auto got = Take();
  EXPECT_NE(std::find(got.begin(), got.end(), "g.OnDestroy"), got.end());
  EXPECT_NE(std::find(got.begin(), got.end(), "s.Awake"), got.end());
  EXPECT_EQ(std::find(got.begin(), got.end(), "k.OnDestroy"), got.end());
  EXPECT_EQ(GameObject::Find("Gone"), nullptr);
  EXPECT_NE(GameObject::Find("Keep"), nullptr);
  EXPECT_NE(GameObject::Find("FromScene"), nullptr);
  EXPECT_EQ(SceneManager::ActiveSceneName(), "LifeCycleScene");
}

TEST_F(LifeCycle, ApplicationPauseReachesEveryBehaviourAndSavesPrefs) {
  struct Pausable : Behaviour {
    std::vector<bool> seen;
    void OnApplicationPause(bool p) override { seen.push_back(p); }
  };
  GameObject* go = GameObject::Create("A");
  auto* a = go->AddComponent<Pausable>();
  GameObject* off = GameObject::Create("B");
  auto* b = off->AddComponent<Pausable>();
  // A disabled behaviour misses Update but must still hear of the pause.
  b->SetEnabled(false);
  Prefs::SetInt("k", 1);
  world.SetApplicationPause(true);
  world.SetApplicationPause(false);
  EXPECT_EQ(a->seen, (std::vector<bool>{true, false}));
  EXPECT_EQ(b->seen, (std::vector<bool>{true, false}));
  // The SetInt above left a write pending; the pause is what stores it, with no explicit save.
  EXPECT_FALSE(world.prefs().hasPendingWrites());
}

TEST(Ref, ReadsNullOnceTheTargetIsDestroyed) {
  World world;
  GameObject* go = GameObject::Create("A");
  auto* t = go->transform();
  Ref<GameObject> a(go);
  Ref<Transform> b(t);
  // A Ref to a base type made from another Ref follows the target by itself and reads null on its
  // own.
  Ref<Object> copy = a;
  EXPECT_EQ(a, go);
  Destroy(go);
  world.Step();
  EXPECT_EQ(a.get(), nullptr);
  // The transform goes with its object, so a Ref to it reads null although it was not itself
  // passed to Destroy.
  EXPECT_EQ(b.get(), nullptr);
  EXPECT_FALSE(copy);
  EXPECT_TRUE(Ref<GameObject>() == nullptr);
}

TEST(WorldStaticState, ResetsWithEachWorld) {
  // The variable is static and outlives both worlds, but its value belongs to the current world:
  // the 5 written in the first is gone in the second, which starts at 0.
  static WorldStatic<int> counter;
  {
    World w;
    *counter = 5;
    EXPECT_EQ(*counter, 5);
  }
  World w;
  EXPECT_EQ(*counter, 0);
}

}  // namespace
