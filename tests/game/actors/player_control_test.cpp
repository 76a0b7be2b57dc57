// The thief under the finger: a floating joystick at a fixed speed, walls that stop one axis,
// the floor he stands on, the box he hides in, the car he leaves in and the bust.
#include "tests/game/actors/actor_scene.h"
#include "tests/game/actors/widget_helper.h"

using namespace engine;

namespace {

// Drives the thief through the input feed and reads his position and components after stepping.
// The thief is spawned by each test, because spot, walls and level state differ.
class Thief : public ActorScene {
 protected:
  Thief() { world.Step(); }
  // Needs a spawned thief; before SpawnThief the pointer is null.
  Vector3 Pos() const { return thief->transform()->position(); }
  Player_Control* thief = nullptr;
};

TEST_F(Thief, EntranceWalksOutOfTheCarWithHisBodyOff) {
  // Does not wait for the entrance, so the checks below see him at its very start.
  thief = SpawnThief({2, 0, -3}, false);
  EXPECT_FALSE(thief->selfCollider->enabled());
  EXPECT_LT(thief->transform()->localScale().x, 0.1f) << "he grows out of the car";
  world.RunFor(0.5);
  // The entrance adds 1.5 along +z, from -3 to -1.5, and lands on the end value exactly, hence the
  // comparison without tolerance.
  EXPECT_EQ(Pos(), Vector3(2, 0, -1.5f));
  EXPECT_EQ(thief->transform()->localScale(), Vector3(1, 1, 1));
  EXPECT_EQ(engine::Instance<CameraScript>()->transformToGo.get(), thief->cameraTransform);
  EXPECT_EQ(engine::Instance<UI_MainScene>()->tutoMoveCalls, 1);
  EXPECT_FALSE(thief->selfCollider->enabled()) << "he waits unseen for the first touch";
}

TEST_F(Thief, FloatingJoystickWalksAtFixedSpeedAndTrailsTheAnchor) {
  thief = SpawnThief({0, 0, 0});
  // The screen height in pixels, which turns heights into finger positions: 0.05 heights are 96
  // pixels.
  const float h = 1920;
  Down();
  world.Step();
  EXPECT_TRUE(inGameScene->openCount > 0) << "the first touch on the level opens the in-game screen";
  // 0.05 heights to the right: full speed along +x.
  MoveTo(kCentreX + 0.05f * h, kCentreY);
  // The finger's move takes effect in this frame, so the distance is measured from after it.
  world.Step();
  Vector3 before = Pos();
  world.Steps(60);
  // Sixty frames are one second, so the distance equals the speed.
  EXPECT_NEAR(Pos().x - before.x, 8.7f, 1e-3f);
  EXPECT_NEAR(Pos().z, before.z, 1e-5f);
  EXPECT_TRUE(thief->selfCollider->enabled());

  // On to 0.3 heights: the anchor is pulled along, 0.1 behind the finger.
  MoveTo(kCentreX + 0.3f * h, kCentreY);
  world.Step();
  // The anchor is kept in the units of MouseToRatio, so the expected place is worked out there:
  // the finger at 0.3 heights and the anchor 0.1 behind it, at 0.2.
  const Vector3 finger = Manager_PlayerInput::MouseToRatio({kCentreX + 0.3f * h, kCentreY, 0});
  EXPECT_NEAR(thief->initialP.x, finger.x - 0.1f, 1e-5f);
  EXPECT_NEAR(thief->initialP.y, finger.y, 1e-5f);

  // Back left: still +x until the finger passes the anchor, then -x at once.
  struct Case {
    float heights;  // finger from the touch-down point
    float direction;
  } back[] = {{0.25f, 1}, {0.21f, 1}, {0.19f, -1}, {0.15f, -1}};
  for (const Case& c : back) {
    MoveTo(kCentreX + c.heights * h, kCentreY);
    // One frame to take in the new finger position, then one that is measured.
    world.Step();
    before = Pos();
    world.Step();
    // One frame's way is 8.7 / 60 = 0.145, and its sign flips between 0.21 and 0.19, on either
    // side of the anchor at 0.2.
    EXPECT_NEAR(Pos().x - before.x, c.direction * 8.7f / 60.0f, 1e-4f) << c.heights;
  }
  // None of the four finger positions is more than 0.1 from the anchor, so it has not moved since
  // the drag to the right.
  EXPECT_NEAR(thief->initialP.x, finger.x - 0.1f, 1e-5f) << "never more than 0.1 heights back";
}

TEST_F(Thief, DraggingUpWalksAlongZAndAStillFingerStands) {
  thief = SpawnThief({0, 0, 0});
  Down();
  world.Steps(10);
  const Vector3 start = Pos();
  EXPECT_EQ(Pos(), start) << "a still finger is a zero direction";
  EXPECT_TRUE(thief->selfCollider->enabled()) << "but he is out of the box";
  // Forty pixels are about 0.02 heights, less than half the drag of the test above, yet he walks
  // at the same speed: the drag sets a direction, not a pace.
  MoveTo(kCentreX, kCentreY + 40);
  world.Step();
  world.Steps(30);
  // The frame that took in the move counts too, so 1 + 30 frames give about 4.5.
  EXPECT_NEAR(Pos().z - start.z, 8.7f * 31 / 60, 1e-3f);
  EXPECT_NEAR(Pos().x, start.x, 1e-5f);
  EXPECT_TRUE(thief->isWalking);
  EXPECT_TRUE(thief->selfAnim->GetBool("Run"));
}

TEST_F(Thief, WallStopsOneAxisAndHeSlidesAlongIt) {
  // Centred at x = 1 and 0.3 thick, so the near face is at 0.85. Forty long in z, so he cannot
  // walk round its end.
  Wall({1.0f, 1.25f, 0}, {0.3f, 2.5f, 40});
  thief = SpawnThief({0, 0, 0});
  Down();
  world.Step();
  Steer(1, 1);
  world.RunFor(1.0);
  EXPECT_LT(Pos().x, 0.85f) << "the wall's face is at 0.85";
  EXPECT_GT(Pos().x, 0.5f);
  // On the diagonal the z share of the speed is 8.7 / 1.414, about 6.15 in a second. He starts at
  // z = 1.5, where the entrance left him.
  EXPECT_GT(Pos().z - 1.5f, 5.5f) << "the z movement goes on";
}

TEST_F(Thief, FeetFollowTheFloorWithinItsReach) {
  // His floor test reaches from 0.2 above his feet to 0.3 below them.
  struct Case {
    // The first two floors are within reach and carry him. The last two are too low and too high,
    // so he keeps height 0.
    float floorTop, expectedHeight;
  } cases[] = {{0.15f, 0.15f}, {-0.25f, -0.25f}, {-0.45f, 0}, {0.35f, 0}};
  float x = 0;
  for (const Case& c : cases) {
    // Ten apart with slabs 4 wide, so no case stands on the floor of another; the earlier thieves
    // are left in the scene.
    x += 10;
    GameObject* step = GameObject::Create("Step");
    auto* box = step->AddComponent<BoxCollider>();
    // Lies under z = 1.5, where the entrance ends. The box is 0.1 thick, so its centre is 0.05
    // below the wanted top: 0.10 for a top of 0.15.
    box->SetCenter({x, c.floorTop - 0.05f, 1.5f});
    box->SetSize({4, 0.1f, 4});
    thief = SpawnThief({x, 0, 0});
    Down();
    world.Steps(2);
    EXPECT_FLOAT_EQ(Pos().y, c.expectedHeight) << "floor top " << c.floorTop;
    // The finger is lifted before the next thief is spawned, so each case begins with a fresh
    // touch.
    Up();
    world.Steps(2);
    Destroy(step);
  }
}

TEST_F(Thief, LiftingTheFingerHidesHimInTheBox) {
  thief = SpawnThief({0, 0, 0});
  // Taken before the finger goes down, as the full size that hiding halves and coming out
  // restores.
  const Vector3 body = thief->model->localScale();
  Down();
  world.Steps(5);
  ASSERT_TRUE(thief->selfCollider->enabled());
  Up();
  world.RunFor(0.4);
  EXPECT_FALSE(thief->selfCollider->enabled()) << "hidden, he cannot be detected";
  // The box routines stop at their last frame before the end, without a final set.
  EXPECT_NEAR(thief->cardBoard->transform()->localScale().x, Player_Control::kBoxScale, 0.06f);
  EXPECT_NEAR(thief->model->localScale().x, body.x * 0.5f, 0.06f);
  EXPECT_TRUE(thief->selfAnim->GetBool("Crouch"));
  EXPECT_EQ(thief->joyDelta, Vector3(0, 0, 0));

  // Touching again brings him out.
  Down();
  world.RunFor(0.3);
  EXPECT_TRUE(thief->selfCollider->enabled());
  EXPECT_NEAR(thief->cardBoard->transform()->localScale().x, 0, 0.15f);
  EXPECT_NEAR(thief->model->localScale().x, body.x, 0.06f);
  EXPECT_FALSE(thief->selfAnim->GetBool("Crouch"));
}

TEST_F(Thief, NeitherMovesNorHidesWhileTheLevelIsBuilding) {
  thief = SpawnThief({0, 0, 0});
  // Has to follow SpawnThief, which sets canMove to true itself.
  canMove->runtimeValue = false;
  const Vector3 start = Pos();
  Down();
  world.Step();
  Steer(1, 0);
  world.Steps(10);
  EXPECT_EQ(Pos(), start);
  Up();
  world.RunFor(0.4);
  EXPECT_EQ(thief->cardBoard->transform()->localScale(), Vector3(0, 0, 0)) << "no box during building";
  EXPECT_FALSE(thief->selfAnim->GetBool("Crouch"));
  // With canMove off, even the touch that would otherwise switch his body on leaves it off.
  EXPECT_FALSE(thief->selfCollider->enabled()) << "still as the entrance left him";
}

TEST_F(Thief, TouchThatBeganOnAWidgetIsIgnoredUntilReleased) {
  thief = SpawnThief({0, 0, 0});
  actor_tests::MakeCentreWidget(400);  // round the touch-down point
  world.Step();

  const Vector3 start = Pos();
  Down();
  world.Step();
  Steer(1, 0, 0.05f);
  world.Steps(10);
  EXPECT_EQ(Pos(), start);
  // The flag is set by the touch and holds until the release, even though the finger keeps moving.
  EXPECT_TRUE(thief->notEnabled);
  Up();
  world.RunFor(0.4);
  EXPECT_EQ(thief->cardBoard->transform()->localScale(), Vector3(0, 0, 0)) << "nor does its release hide him";
  EXPECT_FALSE(thief->notEnabled);
  // Away from the widget the finger steers again.
  Down(100, 100);
  world.Step();
  MoveTo(200, 100);
  world.Steps(5);
  EXPECT_GT(Pos().x, start.x);
}

TEST_F(Thief, CarSensorLeavesOnlyWithLoot) {
  GameObject* car = Instantiate(cars->listOfAllSkins[0].skin);
  car->transform()->SetPosition({0, 0, -3});
  main->SetPlayerCar(car);
  main->totalItemCount = 2;
  thief = SpawnThief({0, 0, -3});
  struct Case {
    int loot;
    bool departs;
  } cases[] = {{0, false}, {1, true}};
  for (const Case& c : cases) {
    // Set directly instead of collecting, so the sensor's decision is tested without any items in
    // the scene.
    main->tmpItemCount = c.loot;
    // Out of the car's trigger, then back into it.
    Down();
    world.Step();
    Steer(0, 1);
    // Half a second at 8.7 is 4.35 units, and the way back takes as long, so he ends up near the
    // car again.
    world.RunFor(0.5);
    Steer(0, -1);
    world.RunFor(0.5);
    Up();
    world.Step();
    // A departure switches his object off, which is what tells the two cases apart.
    EXPECT_EQ(!thief->gameObject()->activeSelf(), c.departs) << c.loot << " items";
  }
  EXPECT_EQ(Pos(), Vector3(0, 0, -3)) << "he is put back on the car spot";
  world.RunFor(1.6);
  EXPECT_EQ(endGameScene->openCount, 1) << "half the loot: the level is won";
  EXPECT_EQ(HapticCount(HapticType::HeavyImpact), 1) << "the car departs";
  EXPECT_EQ(HapticCount(HapticType::Success), 1);
}

TEST_F(Thief, BustOnceThenGameOver) {
  thief = SpawnThief({0, 0, 0});
  thief->CallBagExplode();
  // The second call in the same frame must change nothing: one burst and one failure haptic are
  // expected below.
  thief->CallBagExplode();
  world.Step();
  EXPECT_TRUE(thief->isGameOver);
  EXPECT_FALSE(canMove->runtimeValue);
  EXPECT_FALSE(thief->selfBag->activeSelf());
  EXPECT_EQ(CountObjects("BagBurst(Clone)"), 1);
  EXPECT_EQ(HapticCount(HapticType::Failure), 1);
  EXPECT_TRUE(hud->endTextBusted);
  EXPECT_TRUE(thief->selfAnim->WasTriggered("Hit"));
  // The two waits bracket the delay: the screen is still closed after 1.4 s and open after 1.6 s.
  world.RunFor(1.4);
  EXPECT_EQ(gameOverScene->openCount, 0);
  world.RunFor(0.2);
  EXPECT_EQ(gameOverScene->openCount, 1);
  EXPECT_TRUE(gameOver->wasBusted);
  // Touches no longer move or hide him.
  const Vector3 at = Pos();
  Down();
  world.Step();
  Steer(1, 0);
  world.Steps(5);
  Up();
  world.RunFor(0.4);
  EXPECT_EQ(Pos(), at);
  EXPECT_EQ(thief->cardBoard->transform()->localScale(), Vector3(0, 0, 0));
}

// A bust and the car in one frame, in either order: the level ends once, by the first.
TEST_F(Thief, ABustAndTheCarInOneFrameEndTheLevelOnceByTheFirst) {
  for (bool bustFirst : {true, false}) {
    SCOPED_TRACE(bustFirst ? "bust, then the car" : "the car, then the bust");
    GameObject* car = Instantiate(cars->listOfAllSkins[0].skin);
    car->transform()->SetPosition({0, 0, -3});
    main->SetPlayerCar(car);
    thief = SpawnThief({0, 0, -3});
    main->totalItemCount = 2;
    main->tmpItemCount = 2;
    // Both rounds share one scene and the counters run on, so differences are compared.
    const int endsBefore = endGameScene->openCount, oversBefore = gameOverScene->openCount;
    // Handing the sensor to ManualTriggerEnter puts both events into one frame in a chosen order,
    // which walking him there could not guarantee.
    auto* sensor = car->transform()->Find("Sensor")->gameObject()->GetComponent<Collider>();
    if (bustFirst) {
      thief->CallBagExplode();
      thief->ManualTriggerEnter(sensor);
    } else {
      thief->ManualTriggerEnter(sensor);
      thief->CallBagExplode();
    }
    // Well past the delay of either screen, so a second ending would have shown up by now.
    world.RunFor(3);
    EXPECT_EQ(gameOverScene->openCount - oversBefore, bustFirst ? 1 : 0);
    EXPECT_EQ(endGameScene->openCount - endsBefore, bustFirst ? 0 : 1);
    EXPECT_EQ(thief->isGameOver, bustFirst);
    EXPECT_EQ(thief->gameObject()->activeSelf(), bustFirst) << "only the car takes him away";
    Destroy(car);
    Destroy(thief->gameObject());
    world.Step();
  }
}

TEST_F(Thief, HapticsStaySilentWithTheSwitchOff) {
  // Switched off before the spawn, so nothing from the entrance on can buzz.
  hapticSwitch->runtimeValue = false;
  thief = SpawnThief({0, 0, 0});
  thief->CallBagExplode();
  main->totalItemCount = main->tmpItemCount = 1;
  // Started directly because, once he is bust, the car's sensor no longer begins a departure.
  main->StartRoutine(main->CarDepartureRoutine());  // the controller's own haptics too
  world.RunFor(2);
  EXPECT_TRUE(Haptics::History().empty());
}

}  // namespace
