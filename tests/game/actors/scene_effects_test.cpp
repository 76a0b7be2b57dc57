// The camera rig's glide and pull-back, the roof and walls popping away, timed removal, the
// heading copy, the tutorial arrow and the flight curve.
#include <algorithm>

#include "game/actors/bezier_curve.h"
#include "game/actors/compo_timed_destroy.h"
#include "game/actors/explode.h"
#include "game/actors/fixed_rotation.h"
#include "game/state/storage.h"
#include "tests/game/actors/actor_scene.h"

using namespace engine;

namespace {

// Counts its enabled copies, as the engine's lists of enabled components hold them.
class EnabledCopies : public Behaviour {
 public:
  // Static, so the counts are shared by the copies and outlive a test, which has to reset both. An
  // enable raises now before comparing: with two copies on, a third gives now = 3 and most = 3,
  // while a disable lowers only now.
  static inline int now = 0, most = 0;
  void OnEnable() override { most = std::max(most, ++now); }
  void OnDisable() override { --now; }
};

class SceneEffects : public ActorScene {
 protected:
  SceneEffects() { world.Step(); }  // the controller has sent the scene's rig to its overview mount
};

TEST_F(SceneEffects, RigEndsOnTheMountPulledBackForTallScreens) {
  struct Case {
    int width, height;
    // Expected distance between mount and rig, growing with height over width: 1 gives 0, 2048 /
    // 1536 = 1.33 gives 0.388, 1920 / 1080 = 1.78 gives 5.556 and 2340 / 1080 = 2.17 gives 10.
    float pullBack;
  } cases[] = {{1080, 1920, 5.556f}, {1080, 2340, 10}, {1536, 2048, 0.388f}, {1080, 1080, 0}};
  for (const Case& c : cases) {
    world.SetScreenSize(c.width, c.height);
    GameObject* rig = BuildCameraRig();
    rig->transform()->SetPosition({3, 20, -30});
    CameraScript* camera = rig->GetComponent<CameraScript>();
    GameObject* mount = GameObject::Create("Mount");
    mount->transform()->SetPosition({1, 12, -8});
    camera->SetTargetTransform(mount->transform());
    world.RunFor(0.6);
    EXPECT_EQ(rig->transform()->parent(), mount->transform());
    EXPECT_NEAR(glm::distance(rig->transform()->position(), mount->transform()->position()), c.pullBack, 0.01f)
        << c.width << " x " << c.height;
    // Pulled back along its view: the mount lies ahead of it.
    if (c.pullBack > 0) {
      // With no pull-back the two positions coincide, and normalising their difference would
      // divide by a length of zero, hence the guard. The dot product of two unit vectors reaches 1
      // only when they point the same way.
      const Vector3 ahead = glm::normalize(mount->transform()->position() - rig->transform()->position());
      EXPECT_NEAR(glm::dot(ahead, rig->transform()->forward()), 1, 1e-4f);
    }
    // Hanging under the mount does not turn the rig: its world rotation is still the one kept in
    // initQuat.
    EXPECT_NEAR(AngleBetween(rig->transform()->rotation(), camera->initQuat), 0, 0.01f);
    Destroy(mount);
    world.Step();
  }
}

TEST_F(SceneEffects, SecondMountDuringAGlideTakesOverFromWhereTheRigIs) {
  CameraScript* camera = BuildCameraRig()->GetComponent<CameraScript>();
  GameObject* first = GameObject::Create("First");
  GameObject* second = GameObject::Create("Second");
  second->transform()->SetPosition({20, 12, 0});
  camera->SetTargetTransform(first->transform());
  world.RunFor(0.2);
  EXPECT_EQ(camera->transform()->parent(), first->transform());
  const Vector3 midway = camera->transform()->position();
  camera->SetTargetTransform(second->transform());
  EXPECT_EQ(camera->transform()->parent(), second->transform());
  // No jump: the new glide's first step is a thirtieth of the way.
  const float way = glm::distance(midway, second->transform()->position());
  // No step runs between the two reads, so this movement is made inside SetTargetTransform itself.
  // The bound is 4% of the way, a little above the 3.3% of a thirtieth.
  EXPECT_LT(glm::distance(camera->transform()->position(), midway), way / 25);
  world.RunFor(0.6);
  // The screen keeps its default size here, so the pull-back is the 1080 x 1920 one from the table
  // of the previous test.
  EXPECT_NEAR(glm::distance(camera->transform()->position(), second->transform()->position()), 5.556f, 0.01f);
}

TEST_F(SceneEffects, RoofAndWallsSwellThenVanishWhenTheLevelStarts) {
  UseLevels(1, 0, 4);
  main->InitFunctionOnGameLaunch();
  // Gathered before the pop begins. The pieces are later switched off, not destroyed, so these
  // pointers still hold in the last loop.
  std::vector<WallRoofDisappear*> pieces = generator->GetCurrentLevel()->GetComponentsInChildren<WallRoofDisappear>();
  ASSERT_FALSE(pieces.empty());
  WallRoofDisappear* roof = pieces.front();
  const Vector3 size = roof->initScale;
  // This read, 0.98 s in, falls inside the swell; at 1.28 s the pieces are gone. A change to the
  // effect's timing means moving both waits.
  world.RunFor(0.6 + 0.2 + 0.18);
  EXPECT_GT(roof->transform()->localScale().x, size.x * 1.1f) << "swelling";
  world.RunFor(0.3);
  for (WallRoofDisappear* piece : pieces) {
    EXPECT_FALSE(piece->gameObject()->activeSelf());
    EXPECT_EQ(piece->transform()->localScale(), Vector3(0, 0, 0));
  }
}

TEST_F(SceneEffects, TimedRemovalActsEachTimeItsObjectIsEnabled) {
  struct Case {
    DestroyType type;
  } cases[] = {{DestroyType::total}, {DestroyType::newDestroy}, {DestroyType::disable}};
  for (const Case& c : cases) {
    const std::string name = "Fx" + std::to_string(static_cast<int>(c.type));
    PrefabRef fx = MakePrefab(name, [name, c] {
      GameObject* go = GameObject::Create(name);
      auto* removal = go->AddComponent<Compo_TimedDestroy>();
      removal->destroyType = c.type;
      removal->timer = 0.5f;
      return go;
    });
    // The second use shows that the timer starts afresh on enabling. For newDestroy it takes the
    // pooled copy, 1 to 0, and the return makes it 1 again; a count of 2 would mean a new object
    // had been made instead.
    for (int use = 0; use < 2; ++use) {
      // Unlike a raw pointer, a Ref tests false once its object is destroyed, which is what the
      // total case checks after the removal.
      Ref<GameObject> copy = Manager_Storage::NewInstantiate(fx);
      world.RunFor(0.45);
      ASSERT_TRUE(copy);
      EXPECT_TRUE(copy->activeSelf());
      world.RunFor(0.1);
      switch (c.type) {
        case DestroyType::total: EXPECT_FALSE(copy); break;
        case DestroyType::newDestroy:
          EXPECT_FALSE(copy->activeSelf());
          EXPECT_EQ(Manager_Storage::PooledCount(name), 1u) << "back in the pool after use " << use;
          break;
        case DestroyType::disable: EXPECT_FALSE(copy->activeSelf()); break;
      }
    }
  }
}

TEST_F(SceneEffects, PrewarmedPoolHandsOutItsCopiesAndRefillsOnlyWhatIsMissing) {
  PrefabRef fx = MakePrefab("Sparkle", [] {
    GameObject* copy = GameObject::Create("Sparkle");
    copy->AddComponent<EnabledCopies>();
    return copy;
  });
  EnabledCopies::now = EnabledCopies::most = 0;
  Manager_Storage::Prewarm(fx, 3);
  EXPECT_EQ(Manager_Storage::PooledCount("Sparkle"), 3u);
  // Alive together before going back, as they can be in play: the lists have room for all three.
  EXPECT_EQ(EnabledCopies::most, 3);
  EXPECT_EQ(EnabledCopies::now, 0);
  Transform* holder = Manager_Storage::TMPObject();
  ASSERT_EQ(holder->childCount(), 3);
  for (Transform* copy : holder->children()) EXPECT_FALSE(copy->gameObject()->activeSelf());

  std::vector<GameObject*> used;
  for (int i = 0; i < 3; ++i) used.push_back(Manager_Storage::NewInstantiate(fx));
  // Copies in use stay under the holder, so a fourth child would show that the pool had been
  // passed over.
  EXPECT_EQ(holder->childCount(), 3) << "all three came from the pool";
  EXPECT_EQ(used[0], holder->GetChild(0)->gameObject()) << "earliest returned first";
  EXPECT_EQ(Manager_Storage::PooledCount("Sparkle"), 0u);

  // Two come back, one is destroyed behind the pool's back: a refill makes only the missing one.
  Manager_Storage::NewDestroy(used[0]);
  Manager_Storage::NewDestroy(used[1]);
  Destroy(used[0]);
  // The step carries out the destruction before the refill counts. One of the two pooled copies is
  // gone, so Prewarm to 2 makes one, and the holder has 3 - 1 + 1 = 3 children, with used[2] still
  // among them.
  world.Step();
  Manager_Storage::Prewarm(fx, 2);
  EXPECT_EQ(Manager_Storage::PooledCount("Sparkle"), 2u);
  EXPECT_EQ(holder->childCount(), 3);
  Manager_Storage::Prewarm(fx, 1);
  EXPECT_EQ(Manager_Storage::PooledCount("Sparkle"), 2u) << "never shrinks the pool";
}

TEST_F(SceneEffects, HeadingCopyTakesOnlyTheYaw) {
  GameObject* ref = GameObject::Create("Ref");
  ref->transform()->SetRotation(Euler(30, 70, 10));
  auto* copy = GameObject::Create("Copy")->AddComponent<FixedRotation>();
  copy->refTransform = ref->transform();
  world.Step();
  const Vector3 e = copy->transform()->localEulerAngles();
  EXPECT_NEAR(e.x, 0, 1e-3f);
  EXPECT_NEAR(e.y, EulerAngles(ref->transform()->rotation()).y, 1e-3f);
  EXPECT_NEAR(e.z, 0, 1e-3f);
}

TEST_F(SceneEffects, TutorialArrowPointsAtTheCarAndShowsOnlyInLevelZero) {
  GameObject* car = Instantiate(cars->listOfAllSkins[0].skin);
  car->transform()->SetPosition({0, 0, -3});
  main->SetPlayerCar(car);
  struct Case {
    int level;
    bool active;
  } cases[] = {{0, true}, {1, false}};
  for (const Case& c : cases) {
    level->runtimeValue = c.level;
    Player_Control* thief = SpawnThief({4, 0, 0});
    // The true includes inactive children: at level 1 the arrow is switched off and would
    // otherwise not be found.
    auto* arrow = thief->GetComponentInChildren<ArrowTutoScript>(true);
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->gameObject()->activeSelf(), c.active) << "level " << c.level;
    EXPECT_FALSE(arrow->child->gameObject()->activeSelf()) << "hidden until half the loot is taken";
    arrow->DisplayArrow();
    // activeSelf is the model's own flag, so it is set even at level 1, where the inactive arrow
    // above it still keeps it out of sight.
    EXPECT_TRUE(arrow->child->gameObject()->activeSelf());
    if (c.active) {
      world.Step();
      // Forward runs from the car through the arrow and beyond, so the model has to sit behind the
      // arrow's origin to be on the car's side.
      const Vector3 away = glm::normalize(arrow->transform()->position() - car->transform()->position());
      EXPECT_NEAR(glm::dot(arrow->transform()->forward(), away), 1, 1e-4f);
      // Its model sits on the car's side.
      EXPECT_LT(glm::distance(arrow->child->position(), car->transform()->position()),
                glm::distance(arrow->transform()->position(), car->transform()->position()));
    }
  }
}

TEST_F(SceneEffects, FlightCurveIsAQuadraticBezier) {
  const Vector3 a(0, 0, 0), b(2, 8, 2), c(4, 0, 4);
  EXPECT_EQ(BezierCurve::QuadraticCurve(a, b, c, 0), a);
  EXPECT_EQ(BezierCurve::QuadraticCurve(a, b, c, 1), c);
  // The weights at 0.5 are 0.25, 0.5 and 0.25, so x = 0 + 1 + 1 = 2 and y = 0 + 4 + 0 = 4. These
  // values are exact in binary, which allows a comparison without tolerance.
  EXPECT_EQ(BezierCurve::QuadraticCurve(a, b, c, 0.5f), Vector3(2, 4, 2));
  EXPECT_EQ(BezierCurve::Lerp(a, c, 1.5f), Vector3(6, 0, 6)) << "not clamped";
}

}  // namespace

namespace {

TEST_F(SceneEffects, SpaceKeyBlowsAnObjectAwayFromTheThief) {
  Player_Control* thief = SpawnThief({0, 0, 0});
  GameObject* shelf = GameObject::Create("Shelf");
  GameObject* vase = GameObject::Create("Vase", shelf->transform());
  vase->transform()->SetPosition({3, 1, 1.5f});
  auto* collider = vase->AddComponent<BoxCollider>();
  auto* blast = vase->AddComponent<Explode>();
  // Fed before the step so that the step sees the press, and released after it, so the key is held
  // for a single step.
  InputFeed::KeyDown(KeyCode::Space);
  world.Step();
  InputFeed::KeyUp(KeyCode::Space);
  EXPECT_EQ(vase->transform()->parent(), nullptr) << "detached at once";
  world.Steps(2);
  EXPECT_TRUE(blast->routineRunning);
  EXPECT_FALSE(collider->enabled());
  world.RunFor(2.1);
  const Vector3 p = vase->transform()->position();
  EXPECT_GT(p.x, 3.5f) << "away from the thief";
  EXPECT_GE(p.y, 0.25f) << "never below 0.25";
  (void)thief;
}

}  // namespace
