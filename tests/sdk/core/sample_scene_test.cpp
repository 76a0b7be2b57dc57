// The SDKSample scene as shipped: the real bootstrap and managers, each button pressed by name.
#include <string>

#include <gtest/gtest.h>

#include "content/content.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/services/ironsource.h"
#include "platform/ui/ui.h"
#include "sdk/core/velto_sdk.h"
#include "sdk/core/velto_sdk_debug.h"
#include "sdk/core/velto_sdk_sample.h"
#include "sdk/privacy/privacy_settings_pop_up.h"
#include "sdk/privacy/velto_privacy_manager.h"

namespace {

using engine::GameObject;
using namespace VeltoSDKSample;

// Each test gets its own world and log capture, with the content registered in SetUp before the
// scene is loaded by name.
class SampleSceneTest : public ::testing::Test {
 protected:
  void SetUp() override { heist::content::RegisterAll(); }

  // Loads the scene and runs until the SDK has settled consent, started its managers and set
  // the cohort (the frame time is fixed, so this is a frame count, not a wait).
  void Load() {
    engine::SceneManager::LoadSceneImmediate("SDKSample");
    world.Steps(90);
  }

  // Null means either that no object of that name was found or that it has no Button, so callers
  // must check before using the result.
  static engine::Button* ButtonNamed(const std::string& name) {
    GameObject* go = GameObject::Find(name);
    return go ? go->GetComponent<engine::Button>() : nullptr;
  }

  // A missing button fails the test but is not dereferenced. Otherwise the result is the button's
  // own answer, which is false when it is not interactable.
  bool Press(const std::string& name) {
    engine::Button* button = ButtonNamed(name);
    EXPECT_NE(button, nullptr) << name;
    return button && button->Press();
  }

  // rfind with position 0 can match only at the start of a line, so this finds lines whose
  // beginning is known but whose end varies, such as a duration or a result.
  bool Logged(const std::string& prefix) const {
    for (const std::string& line : log.Texts())
      if (line.rfind(prefix, 0) == 0) return true;
    return false;
  }

  engine::World world;
  engine::LogCapture log;
};

TEST_F(SampleSceneTest, EachButtonCallsItsFacadeOperation) {
  Load();
  struct Case {
    const char* button;
    const char* logLine;
  };
  const Case cases[] = {
      {"Button_ShowBanner", "VeltoSDK : ShowBanner"},
      {"Button_HideBanner", "VeltoSDK : HideBanner"},
      {"Button_NotifyGameStart", "VeltoSDK : NotifyGameStart : level = -1"},
      {"Button_NotifyInterstitialOpportunity", "VeltoSDK : NotifyInterstitialOpportunity"},
      {"Button_NotifyRewardedOpportunity", "VeltoSDK : NotifyRewardedOpportunity"},
  };
  for (const Case& c : cases) {
    // Clearing before each press ensures that the line found belongs to this button and not to
    // loading or an earlier case.
    log.Clear();
    EXPECT_TRUE(Press(c.button)) << c.button;
    world.Steps(2);
    EXPECT_TRUE(log.Contains(c.logLine)) << c.button;
  }
}

TEST_F(SampleSceneTest, RewardedButtonIsClickableOnlyAfterAYes) {
  Load();
  engine::Button* showRewarded = ButtonNamed("Button_ShowRewarded");
  ASSERT_NE(showRewarded, nullptr);
  // The button starts locked, and a press on it is refused, until a rewarded opportunity has been
  // answered with yes.
  EXPECT_FALSE(showRewarded->isInteractable());
  EXPECT_FALSE(showRewarded->Press());

  // The answer decides; ask once before a video is loaded (when there is such a moment) and once after.
  if (!engine::ironsource::Agent::IsRewardedVideoAvailable()) {
    // With no video loaded the answer must be False, and that answer must leave the button locked.
    ASSERT_TRUE(Press("Button_NotifyRewardedOpportunity"));
    EXPECT_TRUE(log.Contains("Button_NotifyRewardedOpportunity : OnRewardedCanBeCalled : canBeCalled = False"));
    EXPECT_FALSE(showRewarded->isInteractable());
  }
  // The wait is bounded at 6000 frames. It is an ASSERT because everything after it needs a loaded
  // video.
  ASSERT_TRUE(world.StepUntil(engine::ironsource::Agent::IsRewardedVideoAvailable, 6000));
  ASSERT_TRUE(Press("Button_NotifyRewardedOpportunity"));
  EXPECT_TRUE(log.Contains("Button_NotifyRewardedOpportunity : OnRewardedCanBeCalled : canBeCalled = True"));
  EXPECT_TRUE(showRewarded->isInteractable());

  log.Clear();
  ASSERT_TRUE(showRewarded->Press());
  EXPECT_TRUE(log.Contains("VeltoSDK : ShowRewarded"));
  // The callback's value is left open: the prefix stops before True or False, so any reported end
  // passes. The result of StepUntil is not used because the next line reports a timeout.
  world.StepUntil([&] { return Logged("Button_ShowRewarded : OnRewardedEnd : success = "); }, 3000);
  EXPECT_TRUE(Logged("Button_ShowRewarded : OnRewardedEnd : success = "));
}

TEST_F(SampleSceneTest, GameEndReportsTheFieldScoreOrARandomOne) {
  Load();
  auto* script = GameObject::Find("Button_NotifyGameEnd")->GetComponent<Button_NotifyGameEnd>();
  ASSERT_NE(script, nullptr);
  engine::InputField* field = script->nextScoreInputField.get();
  ASSERT_NE(field, nullptr);
  // Start put a random score in.
  const int first = std::stoi(field->text());
  EXPECT_GE(first, 1);
  EXPECT_LE(first, 100);

  // A game end counts only after a game start, so each press of the end button in this test is
  // preceded by one of the start button.
  ASSERT_TRUE(Press("Button_NotifyGameStart"));
  field->SetText("42");
  log.Clear();
  ASSERT_TRUE(Press("Button_NotifyGameEnd"));
  // Only the beginning of the line is compared, because the duration that follows the level
  // depends on the frames run.
  EXPECT_TRUE(Logged("VeltoSDK : NotifyGameEnd : score = 42 | success = True | level = -1"));
  EXPECT_EQ(Velto::VeltoSDK::BestScore(), 42);
  EXPECT_FALSE(field->text().empty());  // a fresh random score for the next press
  // The best score label is read only after another frame, which gives it time to pick up the new
  // value.
  world.Steps(1);
  EXPECT_EQ(GameObject::Find("Button_BestScore")->GetComponent<Button_BestScore>()->textComponent->text,
            "Best Score = 42");

  // Text that does not read as a number (the field is made free-form to let it in).
  field->contentType = engine::ContentType::Standard;
  // The previous game end closed that game, so a new one has to be started.
  ASSERT_TRUE(Press("Button_NotifyGameStart"));
  field->SetText("abc");
  log.Clear();
  ASSERT_TRUE(Press("Button_NotifyGameEnd"));
  bool randomScore = false;
  // The trailing separator in the prefix matters: without it, a score of 4 would also match a line
  // reporting 42. The range covers every random score, 1 to 100.
  for (int s = 1; s <= 100; ++s)
    randomScore |= Logged("VeltoSDK : NotifyGameEnd : score = " + std::to_string(s) + " | ");
  EXPECT_TRUE(randomScore);
}

TEST(SampleReadScore, ReadsWhole32BitIntegersOnly) {
  engine::World world;
  struct Case {
    const char* text;
    // Zero is free to serve as the marker because no case expects it as a parsed value and random
    // scores start at 1.
    int expected;  // 0: a random score is expected
  };
  // 2147483647 is the largest 32-bit signed value and is still read; 2147483648 is one more and
  // gets a random score. Spaces around 13 are accepted, and a minus sign is kept.
  const Case cases[] = {{"42", 42}, {"-7", -7}, {" 13 ", 13}, {"2147483647", 2147483647},
                        {"abc", 0}, {"", 0},    {"12x", 0},   {"2147483648", 0}};
  for (const Case& c : cases) {
    const int score = Button_NotifyGameEnd::ReadScore(c.text);
    if (c.expected != 0) {
      EXPECT_EQ(score, c.expected) << c.text;
    } else {
      EXPECT_GE(score, 1) << c.text;
      EXPECT_LE(score, 100) << c.text;
    }
  }
}

TEST_F(SampleSceneTest, GameEndWithoutAStartChangesNothing) {
  Load();
  // The values are taken after loading and compared with themselves later, so the test does not
  // depend on what the counters start from.
  const int games = Velto::VeltoSDK::GamesCount();
  const int best = Velto::VeltoSDK::BestScore();
  ASSERT_TRUE(Press("Button_NotifyGameEnd"));
  EXPECT_EQ(Velto::VeltoSDK::GamesCount(), games);
  EXPECT_EQ(Velto::VeltoSDK::BestScore(), best);
  // The ignored game end does not write its usual log line either.
  EXPECT_FALSE(Logged("VeltoSDK : NotifyGameEnd : score"));
}

TEST_F(SampleSceneTest, LabelsFollowTheCohortAndSettings) {
  Load();
  EXPECT_EQ(GameObject::Find("VariantIDLabel")->GetComponent<engine::Text>()->text, "AB Test Variant ID = 0");
  // The mediation test suite is never used, so its button removes itself.
  EXPECT_EQ(GameObject::Find("Button_ShowMediationTestSuite"), nullptr);
  // The probe component is gone, its object stays.
  GameObject* debug = GameObject::Find("VeltoSDKDebug");
  // This is an ASSERT because the next line dereferences the object.
  ASSERT_NE(debug, nullptr);
  EXPECT_EQ(debug->GetComponent<VeltoInternal::VeltoSDKInternalTest>(), nullptr);
}

TEST_F(SampleSceneTest, PrivacyButtonGoesForGoodWhenPrivacyIsNotManaged) {
  Load();  // the shipped settings disable privacy management
  EXPECT_FALSE(VeltoInternal::VeltoPrivacyManager::ManagePrivacy());
  EXPECT_EQ(GameObject::Find("Button_ShowPrivacySettings"), nullptr);
}

TEST_F(SampleSceneTest, PrivacyButtonShowsWhenPrivacyIsManaged) {
  // An installation that already chose privacy management.
  engine::Prefs::SetInt(VeltoInternal::VeltoPrivacyManager::hasBeenWelcomed_saveKey, 1);
  // Both keys have to be in the prefs before Load, because the managers start and settle consent
  // during it.
  engine::Prefs::SetInt(VeltoInternal::VeltoPrivacyManager::managePrivacy_saveKey, 1);
  Load();
  GameObject* go = GameObject::Find("Button_ShowPrivacySettings");
  ASSERT_NE(go, nullptr);
  EXPECT_TRUE(go->activeSelf());
  auto* privacy = VeltoInternal::VeltoPrivacyManager::Instance();
  ASSERT_NE(privacy, nullptr);
  ASSERT_NE(privacy->popUp.get(), nullptr);
  // The pop-up is checked closed first, so that its being open afterwards is due to the press.
  EXPECT_FALSE(privacy->popUp->IsOpen());
  ASSERT_TRUE(Press("Button_ShowPrivacySettings"));
  EXPECT_TRUE(privacy->popUp->IsOpen());
}

TEST_F(SampleSceneTest, ReloadBuildsTheSceneAgain) {
  Load();
  GameObject* before = GameObject::Find("Button_Reload");
  ASSERT_TRUE(Press("Button_Reload"));
  // The old scene is replaced within these frames, so the objects are looked up again after them.
  world.Steps(2);
  EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "SDKSample");
  GameObject* after = GameObject::Find("Button_Reload");
  ASSERT_NE(after, nullptr);
  // Only the addresses are compared. The old object may be gone by now and must not be
  // dereferenced.
  EXPECT_NE(after, before);
  log.Clear();
  // Pressing a button in the rebuilt scene shows that its buttons are connected again, not merely
  // present.
  ASSERT_TRUE(Press("Button_ShowBanner"));
  EXPECT_TRUE(log.Contains("VeltoSDK : ShowBanner"));
}

// The debug label on a screen 1024 pixels high with a notch: half the reference size.
TEST(VeltoSDKDebugTest, ScalesWithTheScreenAndSitsInsideTheSafeArea) {
  engine::World world;
  world.SetScreenSize(576, 1024);
  // The safe area is measured from the bottom: it ends at 964 of 1024, which leaves the 60 pixels
  // at the top. Horizontally it runs from 8 to 568, so 8 pixels are left on each side.
  engine::Screen::SetSafeArea(engine::Rect(8, 0, 560, 964));  // 60 pixels off the top
  auto* debug = GameObject::Create("VeltoSDKDebug")->AddComponent<VeltoInternal::VeltoSDKDebug>();
  world.Steps(1);
  const engine::Rect rect = debug->LabelRect();
  EXPECT_EQ(debug->style.fontSize, 15);
  // The label sits 10 pixels inside the safe area: x is 8 + 10 = 18 and y is 60 + 10 = 70. The
  // label's y therefore counts down from the top, unlike the safe area's.
  EXPECT_FLOAT_EQ(rect.x, 18);
  EXPECT_FLOAT_EQ(rect.y, 70);
  EXPECT_FLOAT_EQ(rect.width, 0);
  EXPECT_FLOAT_EQ(rect.height, 0);

  const engine::UiDrawItem* label = nullptr;
  // There is no break, so if several labels are drawn the last one in the list is checked.
  for (const engine::UiDrawItem& item : engine::UiDrawList::Items())
    if (item.kind == engine::UiDrawItem::Kind::Label) label = &item;
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text, "Velto SDK v0.1.8_IronSource debug");
  EXPECT_FLOAT_EQ(label->fontSize, 15);
  EXPECT_FLOAT_EQ(label->rect.x, 18);
}

}  // namespace
