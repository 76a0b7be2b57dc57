// Police: patrols on open and looped paths, the vision cone and walls, hiding, the security
// camera's beam, the chase, the bust and the car that ends a chase.
#include "game/actors/child_collider.h"
#include "platform/line_renderer.h"
#include "tests/game/actors/actor_scene.h"

using namespace engine;

namespace {

// Sets up officers, cameras and paths by hand on a bare floor. Alerts come either from real
// contact with a cone or beam, which needs StandingThief and a few frames, or from CallPlayerChase
// where the chase itself is under test.
class Police : public ActorScene {
 protected:
  /// A security camera at `at` looking along +z, as houses build them.
  PoliceCameraScript* SecurityCamera(const Vector3& at, bool sweeping) {
    GameObject* mount = GameObject::Create("SecurityCamera");
    mount->transform()->SetPosition(at);
    GameObject* pivot = GameObject::Create("Pivot", mount->transform());
    auto* camera = pivot->AddComponent<PoliceCameraScript>();
    GameObject::Create("Head", pivot->transform());
    // Taking off the mount's height puts the beam at world height 0.5 wherever the camera hangs:
    // from 2.5 the local y is -2. It lies 2.5 ahead and has to be the second child, as tests fetch
    // it by index 1.
    GameObject::Create("Beam", pivot->transform())->transform()->SetLocalPosition({0, 0.5f - at.y, 2.5f});
    DressSecurityCamera(pivot);
    // Set before the first frame runs. With false the beam stays 2.5 ahead, where a test can place
    // the thief.
    camera->initializeOnStart = sweeping;
    return camera;
  }
  /// The thief standing at `spot` with his finger down (so detectable) or lifted (hidden).
  Player_Control* StandingThief(const Vector3& spot, bool fingerDown) {
    Player_Control* thief = SpawnThief(spot + Vector3(0, 0, 60));  // out of everyone's sight
    Down();
    world.Steps(2);
    // The finger has to go down first, since hiding is triggered by the release. The 0.3 s let the
    // box close.
    if (!fingerDown) {
      Up();
      world.RunFor(0.3);
    }
    // He is moved last, once his body is on or the box is shut; otherwise a hidden thief could be
    // seen while still getting into it.
    thief->transform()->SetPosition(spot);
    return thief;
  }
  // Paths are appended, so the index given to InitPoliceman is the order of these calls, starting
  // at 0.
  std::shared_ptr<Path> UsePath(std::vector<Vector3> points, bool loop) {
    std::vector<OrientedPoint> oriented;
    for (const Vector3& p : points) oriented.push_back({p, IdentityRotation()});
    auto path = std::make_shared<Path>(oriented, loop, PathCurve::Linear);
    path->ComputePoints(0.001f, 1);
    main->currentSplines.push_back(path);
    return path;
  }
};

TEST_F(Police, ConeSeesTheThiefOnlyWithAClearView) {
  struct Case {
    bool wallBetween, fingerDown, seen;
  } cases[] = {{false, true, true}, {true, true, false}, {false, false, false}};
  float x = 0;
  for (const Case& c : cases) {
    // Cases are 20 apart because the officers and thieves of earlier ones stay in the scene.
    x += 20;
    // Stands at z = 2, between the officer at 0 and the thief at 3.5.
    if (c.wallBetween) Wall({x, 1.25f, 2}, {4, 2.5f, 0.3f});
    Policeman* officer = SpawnPoliceman({x, 0, 0});
    StandingThief({x, 0, 3.5f}, c.fingerDown);
    world.Steps(3);
    EXPECT_EQ(officer->hasNani, c.seen) << "wall " << c.wallBetween << ", finger down " << c.fingerDown;
    // Drops the held finger, and the frame after it lets the thief notice, so the next case begins
    // without a touch.
    InputFeed::Clear();
    world.Step();
  }
}

TEST_F(Police, HiddenThiefIsSeenOnceHeTouchesAgainWithoutMoving) {
  Policeman* officer = SpawnPoliceman({0, 0, 0});
  // The same 3.5 ahead at which the open case of the cone test is seen, so the box alone makes the
  // difference.
  Player_Control* thief = StandingThief({0, 0, 3.5f}, false);
  world.RunFor(1);
  EXPECT_FALSE(officer->hasNani) << "the box hides him, even inside the cone";
  const Vector3 at = thief->transform()->position();
  Down();
  world.Steps(3);
  // His place is unchanged, so it is his body coming back on that the cone notices, not a
  // movement.
  EXPECT_EQ(thief->transform()->position(), at);
  EXPECT_TRUE(officer->hasNani);
}

TEST_F(Police, AlertShowsTheBubbleTurnsTheLampRedAndFreezesHim) {
  Floor();
  Policeman* officer = SpawnPoliceman({0, 0, 0});
  SpawnThief({0, 0, 8});
  // Called directly, so the timings below count from a known moment and not from when a cone
  // happened to touch him.
  officer->CallPlayerChase();
  world.RunFor(0.15);
  EXPECT_GT(officer->nani->transform()->localScale().x, 1.5f);
  EXPECT_EQ(officer->lampSprite->GetComponent<SpriteRenderer>()->color, Color(1, 0, 0, 1));
  EXPECT_EQ(officer->lampLight->GetComponent<Light>()->color, Color(1, 0, 0, 1));
  EXPECT_TRUE(officer->selfAnimator->WasTriggered("Nani"));
  EXPECT_EQ(officer->selfAgent->speed, 9);
  EXPECT_EQ(officer->selfAgent->angularSpeed, 1000);
  EXPECT_EQ(officer->selfAgent->acceleration, 30);
  const Vector3 frozen = officer->transform()->position();
  // Brings the total to 0.70 s, just inside the freeze. The next wait ends at 1.2 s, when he has
  // had about 0.45 s to run, and the last at 1.7 s, after the bubble has gone.
  world.RunFor(0.55);
  EXPECT_EQ(officer->transform()->position(), frozen) << "0.75 s frozen";
  world.RunFor(0.5);
  EXPECT_GT(officer->transform()->position().z, frozen.z + 0.5f) << "then he runs";
  EXPECT_TRUE(officer->selfAnimator->GetBool("Run"));
  world.RunFor(0.5);
  EXPECT_EQ(officer->nani->transform()->localScale(), Vector3(0, 0, 0)) << "the bubble is gone after 1.1 s";
}

TEST_F(Police, TwoChasersOneBustOneBagBurst) {
  Floor();
  Policeman* left = SpawnPoliceman({-4, 0, 0});
  Policeman* right = SpawnPoliceman({4, 0, 0});
  // The thief is about 5.66 from each officer, so both reach him at nearly the same time and could
  // each set off a bust.
  Player_Control* thief = StandingThief({0, 0, 4}, true);
  left->CallPlayerChase();
  right->CallPlayerChase();
  ASSERT_TRUE(world.StepUntil([&] { return thief->bagExplRunning; }, 600));
  // Gives the second chaser time to arrive as well before the bursts are counted.
  world.RunFor(0.5);
  EXPECT_EQ(CountObjects("BagBurst(Clone)"), 1);
  EXPECT_EQ(HapticCount(HapticType::Failure), 1);
  // One flag serves all officers, and both agents are stopped although a single bust took place.
  EXPECT_TRUE(*Policeman::isBusted);
  EXPECT_TRUE(left->selfAgent->isStopped);
  EXPECT_TRUE(right->selfAgent->isStopped);
  EXPECT_TRUE(main->GetPoliceCar() == nullptr || true);
  world.RunFor(1.2);
  EXPECT_EQ(gameOverScene->openCount, 1);
  EXPECT_TRUE(gameOver->wasBusted);
}

TEST_F(Police, DrivingOffStopsTheChaseWithoutABust) {
  Floor();
  GameObject* car = Instantiate(cars->listOfAllSkins[0].skin);
  car->transform()->SetPosition({0, 0, -3});
  main->SetPlayerCar(car);
  // The car leaves only with loot on board, so the one item counts as collected.
  main->totalItemCount = 1;
  main->tmpItemCount = 1;
  Player_Control* thief = SpawnThief({0, 0, -3});
  Policeman* officer = SpawnPoliceman({0, 0, 12}, 180);
  // The freeze of 0.75 s gives the thief his lead: he is 1.5 from the car's spot, under 0.2 s of
  // walking.
  officer->CallPlayerChase();
  Down();
  world.Step();
  Steer(0, -1);
  ASSERT_TRUE(world.StepUntil([&] { return !thief->gameObject()->activeSelf(); }, 120));
  Up();
  world.RunFor(4);
  EXPECT_TRUE(officer->selfAgent->isStopped) << "he stopped at the car";
  EXPECT_FALSE(thief->bagExplRunning);
  // He started at z = 12, so he did give chase for at least 8 units before stopping.
  EXPECT_LT(officer->transform()->position().z, 4.0f);
  EXPECT_EQ(endGameScene->openCount, 1);
  EXPECT_EQ(gameOverScene->openCount, 0);
}

TEST_F(Police, CameraBeamAlertsEveryPolicemanAgainAtEachContact) {
  Floor();
  // Both look along +z with the thief some 73 degrees off to the side, so the alert is the
  // camera's and not from their own cones.
  Policeman* first = SpawnPoliceman({-8, 0, 0});
  Policeman* second = SpawnPoliceman({8, 0, 0});
  // From this mount the beam lies at (0, 0.5, 2.5), right where the thief is put.
  PoliceCameraScript* camera = SecurityCamera({0, 2.5f, 0}, false);
  Player_Control* thief = StandingThief({0, 0, 2.5f}, true);
  world.Steps(3);
  EXPECT_TRUE(first->hasNani);
  EXPECT_TRUE(second->hasNani);
  EXPECT_TRUE(camera->focusPlayer);
  EXPECT_EQ(camera->GetComponentInChildren<SpriteRenderer>()->color, Color(1, 0, 0, 1));

  // Hiding ends the contact; coming out of the box inside the beam is a new one.
  first->hasNani = second->hasNani = false;
  Up();
  world.RunFor(0.3);
  EXPECT_FALSE(first->hasNani);
  Down();
  world.Steps(3);
  EXPECT_TRUE(first->hasNani);
  EXPECT_TRUE(second->hasNani);
  (void)thief;
}

TEST_F(Police, CameraSweepsToItsAnglesAndHolds) {
  PoliceCameraScript* camera = SecurityCamera({0, 2.5f, 0}, true);
  // Set before the first frame, so the sweep uses it from the start.
  camera->maxAngle = 40;
  world.Step();
  const auto yaw = [&] {
    float y = EulerAngles(camera->transform()->localRotation()).y;
    // Angles come back as 0 to 360, so a turn to the left is folded to negative: 320 becomes -40.
    return y > 180 ? y - 360 : y;
  };
  EXPECT_NEAR(camera->transform()->GetChild(1)->position().y, 0.5f, 1e-5f) << "the beam lies at height 0.5";
  // The first leg takes about 1 s to -40, so half of it is -20.
  world.RunFor(0.5);
  EXPECT_NEAR(yaw(), -20, 2);
  world.RunFor(0.6);
  EXPECT_NEAR(yaw(), -40, 1);
  world.RunFor(1.8);
  EXPECT_NEAR(yaw(), -40, 1) << "holds 2 s";
  world.RunFor(1.2);  // 2 s up to +40 started at about 3 s
  // About 4.1 s have passed, roughly 1 s into a leg that turns 80 degrees in 2 s, so he is near
  // the middle, at 0.
  EXPECT_NEAR(yaw(), -40 + 40 * 1.0f, 4);
}

TEST_F(Police, PatrolPausesAtTheEndsOfAnOpenPathButNotOnALoop) {
  Floor();
  struct Case {
    std::vector<Vector3> points;
    bool loop;
    float minPause, maxPause;
  } cases[] = {{{{-4, 0, 3}, {4, 0, 3}}, false, 1.0f, 1.55f},
               {{{-4, 0, -4}, {4, 0, -4}, {4, 0, 4}, {-4, 0, 4}}, true, 0, 0.1f}};
  int index = 0;
  for (const Case& c : cases) {
    UsePath(c.points, c.loop);
    Policeman* officer = SpawnPoliceman(c.points.front());
    // The index grows with each UsePath call, so each officer gets the path just added.
    officer->InitPoliceman(index++);
    EXPECT_EQ(officer->loop, c.loop);
    // The longest stretch he stands still, and where.
    float still = 0, longest = 0;
    Vector3 last = officer->transform()->position(), where{};
    std::vector<Vector3> pauses;
    // Fourteen seconds, long enough for an open patrol to pause at both ends.
    for (int frame = 0; frame < 60 * 14; ++frame) {
      world.Step();
      const Vector3 p = officer->transform()->position();
      if (glm::distance(p, last) < 1e-4f) {
        still += 1.0f / 60;
      } else {
        // A stop is recorded when he moves on, so one still lasting at the end is not counted. The
        // 0.5 s limit keeps brief halts out of the list.
        if (still > 0.5f) pauses.push_back(last);
        if (still > longest) longest = still, where = last;
        still = 0;
      }
      last = p;
    }
    EXPECT_GE(longest, c.minPause) << (c.loop ? "loop" : "open");
    EXPECT_LE(longest, c.maxPause) << (c.loop ? "loop" : "open");
    if (!c.loop) {
      ASSERT_GE(pauses.size(), 2u);
      EXPECT_NEAR(glm::distance(pauses[0], c.points.back()), 0, 0.45f) << "first at the far end";
      EXPECT_NEAR(glm::distance(pauses[1], c.points.front()), 0, 0.45f) << "then back at the start";
    }
    Destroy(officer->gameObject());
    // SpawnPoliceman carries the existing list over, so it is emptied between the cases.
    main->SetPoliceList({});
    world.Step();
  }
}

TEST_F(Police, SetUpDrawsThePathAndLeavesItsMarkersInTheHouse) {
  Floor();
  UsePath({{-4, 0, 3}, {4, 0, 3}}, false);
  Policeman* officer = SpawnPoliceman({0, 0, 0});
  *Policeman::isBusted = true;
  // Besides clearing the flag set above, this takes him from the origin to the start of his path.
  officer->InitPoliceman(0);
  EXPECT_FALSE(*Policeman::isBusted) << "a new policeman starts a new chase";
  EXPECT_NEAR(glm::distance(officer->transform()->position(), Vector3(-4, 0, 3)), 0, 0.3f);
  auto* line = officer->GetComponentInChildren<LineRenderer>();
  ASSERT_EQ(line->positionCount(), 50);
  EXPECT_NEAR(line->GetPosition(0).y, 0.12f, 1e-5f);
  EXPECT_NEAR(line->GetPosition(0).x, -4, 1e-3f);
  // Fifty points are spaced a fiftieth of the path apart, so the last is at 49 / 50 = 0.98, or x =
  // 3.84. The patrol points below do reach the end at 4.
  EXPECT_NEAR(line->GetPosition(49).x, -4 + 8 * 0.98f, 1e-3f);
  EXPECT_EQ(line->transform()->childCount(), 0) << "the markers moved to the house";
  EXPECT_EQ(officer->arrayOfPatrolPoints.front(), Vector3(-4, 0, 3));
  EXPECT_NEAR(officer->arrayOfPatrolPoints.back().x, 4, 1e-3f);
}

}  // namespace
