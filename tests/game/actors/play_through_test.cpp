// Whole levels played with a scripted finger: the tutorial cleared and left in the car, and a walk
// into a policeman's cone that ends in a bust.
#include "content/level_validator.h"
#include "tests/game/actors/actor_scene.h"

using namespace engine;

namespace {

// Runs the authored levels instead of the test ones. Each test picks a level index, starts it with
// StartAndTakeTheThief, puts the finger down and lets WalkTo steer until something in the level
// stops the walk.
class PlayThrough : public ActorScene {
 protected:
  PlayThrough() {
    // The content member is declared further down but has its initializer run before this body, so
    // it is ready here.
    scene.UseLevels(content.levels);
  }
  // The level index has to be set before this call. The result is null when the controller holds
  // no thief, so callers assert on it first.
  Player_Control* StartAndTakeTheThief() {
    StartLevelAndWait();
    world.RunFor(0.5);  // his entrance
    GameObject* thief = main->GetPlayer();
    return thief ? thief->GetComponent<Player_Control>() : nullptr;
  }
  const CheckedContent& content = heist::content::Authored().levels;
};

TEST_F(PlayThrough, TutorialClearedAndLeftInTheCarGivesThreeStars) {
  ASSERT_TRUE(content.ok());
  level->runtimeValue = 0;
  Player_Control* thief = StartAndTakeTheThief();
  ASSERT_NE(thief, nullptr);
  EXPECT_TRUE(main->GetPoliceList().empty());
  Down();
  world.Step();
  EXPECT_EQ(inGameScene->openCount, 1);

  // A collected item flies for about half a second before it is destroyed. During the flight its
  // collider is already off, and afterwards the Ref is empty, so both are tested.
  for (const Ref<PropScript>& item : generator->totalProps) {
    if (!item || !item->selfcollider->enabled()) continue;  // taken on the way to another
    // The raw pointer is enough for the stop condition: WalkTo asks before each frame, and the
    // item outlives the switching off of its collider by many frames.
    PropScript* prop = item.get();
    const bool reached =
        WalkTo(thief, prop->transform()->position(), 0.3f, [prop] { return !prop->selfcollider->enabled(); });
    EXPECT_TRUE(reached) << prop->gameObject()->name;
  }
  EXPECT_EQ(main->GetCurrentItemCount(), main->totalItemCount);
  EXPECT_GT(hud->tutoCarCalls, 0) << "half way the car hint shows";
  auto* arrow = thief->GetComponentInChildren<ArrowTutoScript>(true);
  EXPECT_TRUE(arrow->child->gameObject()->activeSelf()) << "and the arrow to the car";

  const Vector3 car = generator->currentLevel->playerCarInitPosition->position();
  // The departure switches the thief off, which ends the walk. The result is ignored because
  // merely reaching the spot would also return true; the assert below decides.
  WalkTo(thief, car, 0.05f, [&] { return !thief->gameObject()->activeSelf(); });
  ASSERT_FALSE(thief->gameObject()->activeSelf()) << "the departure runs";
  Up();
  world.RunFor(1.6);
  EXPECT_EQ(main->GetStarCount(), 3);
  EXPECT_EQ(endGameScene->openCount, 1) << "the end of the level";
  EXPECT_EQ(gameOverScene->openCount, 0);
  // One light tap for each item, so none was booked twice.
  EXPECT_EQ(HapticCount(HapticType::LightImpact), main->totalItemCount);
}

TEST_F(PlayThrough, WalkingIntoAConeEndsInABustAndTheGameOverScreen) {
  ASSERT_TRUE(content.ok());
  level->runtimeValue = 1;
  Player_Control* thief = StartAndTakeTheThief();
  ASSERT_NE(thief, nullptr);
  ASSERT_FALSE(main->GetPoliceList().empty());
  Policeman* officer = main->GetPoliceList().front()->GetComponent<Policeman>();
  Down();
  world.Step();
  // Into the bedroom, onto his patrol path, and stand there with the finger down.
  const Vector3 onHisPath = main->GetSplines()[static_cast<size_t>(officer->splineIndex)]->GetPoint(0.6f).position;
  WalkTo(
      thief, onHisPath, 0.3f, [thief] { return thief->bagExplRunning; }, 60 * 20);
  // WalkTo steers 0.05 heights from the touch-down point, too little to drag the joystick's anchor
  // along. The finger is therefore back on the anchor: he stands still but stays out of the box
  // and can be seen.
  Steer(0, 0);
  ASSERT_TRUE(world.StepUntil([thief] { return thief->bagExplRunning; }, 60 * 20))
      << "thief at " << testing::PrintToString(thief->transform()->position()) << ", officer at "
      << testing::PrintToString(officer->transform()->position()) << " alerted " << officer->hasNani;
  EXPECT_TRUE(officer->hasNani);
  EXPECT_FALSE(canMove->runtimeValue);
  Up();
  world.RunFor(1.6);
  EXPECT_EQ(gameOverScene->openCount, 1);
  EXPECT_TRUE(gameOver->wasBusted);
  EXPECT_EQ(endGameScene->openCount, 0);
  EXPECT_EQ(CountObjects("BagBurst(Clone)"), 1);

  // Try Again rebuilds the level with a new thief and police.
  const Ref<GameObject> caught = thief->gameObject();
  main->RetryFunction();
  // The bust set canMove to false, so its return to true marks the end of the rebuilding.
  ASSERT_TRUE(world.StepUntil([&] { return canMove->runtimeValue; }, 600));
  EXPECT_FALSE(*Policeman::isBusted);
  EXPECT_FALSE(caught) << "the caught thief is gone";
  EXPECT_NE(main->GetPlayer(), nullptr);
}

}  // namespace

namespace {

TEST_F(PlayThrough, SteppingIntoACameraBeamAlertsTheWholeHouse) {
  ASSERT_TRUE(content.ok());
  level->runtimeValue = 4;
  Player_Control* thief = StartAndTakeTheThief();
  ASSERT_NE(thief, nullptr);
  std::vector<PoliceCameraScript*> cameras =
      generator->GetCurrentLevel()->GetComponentsInChildren<PoliceCameraScript>();
  ASSERT_FALSE(cameras.empty());
  PoliceCameraScript* camera = cameras.front();
  // The beam is the camera's second child.
  Transform* beam = camera->transform()->GetChild(1);
  Down();
  world.Step();
  // The beam moves, so its position is asked for anew each frame. A tolerance of 0.01 is far below
  // the 0.145 he covers in a frame, so in practice focusPlayer ends the walk, within 1800 frames
  // or 30 s.
  const bool seen = WalkTo(
      thief, [beam] { return beam->position(); }, 0.01f, [camera] { return camera->focusPlayer; }, 60 * 30);
  ASSERT_TRUE(seen) << "thief at " << testing::PrintToString(thief->transform()->position());
  // No frame is stepped since the contact, so an alert that spread from one officer to the next
  // over time would fail here.
  for (const Ref<GameObject>& officer : main->GetPoliceList())
    EXPECT_TRUE(officer->GetComponent<Policeman>()->hasNani) << "every policeman is alerted at once";
  // The camera tracks him from then on.
  Steer(0, 0);
  world.Steps(3);
  // Height is left out, since the beam follows him on the ground plane.
  EXPECT_NEAR(beam->position().x, thief->transform()->position().x, 1e-4f);
  EXPECT_NEAR(beam->position().z, thief->transform()->position().z, 1e-4f);
}

}  // namespace
