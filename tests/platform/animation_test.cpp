// Animator parameters as the actors set them and the renderer reads them.
#include "platform/animation.h"

#include <gtest/gtest.h>

#include "platform/engine.h"

using namespace engine;

namespace {

// Exercises an Animator through its parameters, addressed by name or by hash. Each test gets a new
// world with one object, Thief, sets or declares parameters, and steps the world so the animation
// pass can consume triggers and advance the time in state. It then reads back the values, the last
// trigger and the record of triggers.
class AnimatorTest : public testing::Test {
 protected:
  // Must stay declared before anim: members are built in this order, and anim's initialiser
  // creates an object that needs the world.
  World world;
  Animator* anim = GameObject::Create("Thief")->AddComponent<Animator>();
};

TEST_F(AnimatorTest, NameAndHashReachTheSameParameter) {
  const int run = Animator::StringToHash("Run");
  EXPECT_EQ(run, Animator::StringToHash(std::string("Run")));
  EXPECT_NE(run, Animator::StringToHash("run"));
  anim->SetBool("Run", true);
  EXPECT_TRUE(anim->GetBool(run));
  anim->SetBool(run, false);
  EXPECT_FALSE(anim->GetBool("Run"));
  anim->SetFloat(Animator::StringToHash("Speed"), 2.5f);
  EXPECT_FLOAT_EQ(anim->GetFloat("Speed"), 2.5f);
  anim->SetInteger("Skin", 3);
  EXPECT_EQ(anim->GetInteger(Animator::StringToHash("Skin")), 3);
  EXPECT_FALSE(anim->GetBool("Never set"));
}

TEST_F(AnimatorTest, TriggerIsConsumedByTheFramesAnimationPass) {
  anim->SetTrigger("Hit");
  EXPECT_TRUE(anim->GetBool("Hit"));
  EXPECT_TRUE(anim->WasTriggered("Hit"));
  world.Step();
  EXPECT_FALSE(anim->GetBool("Hit"));
  EXPECT_EQ(anim->lastTrigger(), Animator::StringToHash("Hit"));
  EXPECT_TRUE(anim->WasTriggered("Hit")) << "the record of fired triggers stays";

  anim->SetTrigger(Animator::StringToHash("Stop"));
  anim->ResetTrigger("Stop");
  world.Step();
  EXPECT_EQ(anim->lastTrigger(), Animator::StringToHash("Hit")) << "a reset trigger never fires";
  // The record is made when a trigger is set, so the reset Stop is still listed. Hit was set
  // before the first step, frame 0, and Stop after it, frame 1.
  ASSERT_EQ(anim->recentTriggers().size(), 2u);
  EXPECT_EQ(anim->recentTriggers()[0].name, "Hit");
  EXPECT_EQ(anim->recentTriggers()[0].frame, 0);
  EXPECT_EQ(anim->recentTriggers()[1].frame, 1);
}

TEST_F(AnimatorTest, DisabledAnimatorKeepsItsTriggerUntilItRunsAgain) {
  anim->SetEnabled(false);
  anim->SetTrigger("Open");
  world.Steps(3);
  EXPECT_TRUE(anim->GetBool("Open"));
  // A disabled animator's clock stands still too, even after three steps.
  EXPECT_FLOAT_EQ(anim->timeInState(), 0);
  anim->SetEnabled(true);
  world.Step();
  EXPECT_FALSE(anim->GetBool("Open"));
  EXPECT_GT(anim->timeInState(), 0);
}

TEST_F(AnimatorTest, RebindReturnsToDefaults) {
  anim->AddParameter("Walk", AnimatorParameterType::Bool, 1);
  // Moved off its declared default of 1, true, so that Rebind has something to restore.
  anim->SetBool("Walk", false);
  anim->SetBool("Crouch", true);
  anim->SetFloat("Blend", 0.5f);
  anim->SetTrigger("Nani");
  world.Steps(2);
  // Set after the steps, so it is still pending when Rebind has to clear it.
  anim->SetTrigger("Stop");
  ASSERT_GT(anim->timeInState(), 0);
  anim->Rebind();
  EXPECT_TRUE(anim->GetBool("Walk")) << "declared default";
  EXPECT_FALSE(anim->GetBool("Crouch"));
  EXPECT_FLOAT_EQ(anim->GetFloat("Blend"), 0);
  EXPECT_FALSE(anim->GetBool("Stop"));
  EXPECT_EQ(anim->lastTrigger(), 0);
  EXPECT_FLOAT_EQ(anim->timeInState(), 0);
}

TEST_F(AnimatorTest, WrongKindOfParameterIsRefusedWithAWarning) {
  LogCapture log;
  anim->SetBool("Run", true);
  anim->SetTrigger("Run");
  EXPECT_TRUE(log.Contains("Animator on 'Thief': parameter 'Run' is a bool, not a trigger."));
  world.Step();
  EXPECT_TRUE(anim->GetBool("Run"));
  // The refused call leaves no record, and the bool keeps its value through the animation pass.
  EXPECT_FALSE(anim->WasTriggered("Run"));
}

}  // namespace
