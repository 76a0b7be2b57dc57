/*
 * Steers a running game to one named screen by watching it frame by frame. AddScreenPreview chains
 * onto the run's hooks, and its beforeFrame hook calls Preview::Step, which moves through the
 * stages in order: wait for the main menu, start a level with a prepared player, wait for that
 * level's thief, open the screen, let it settle. The beforeFrame and finished hooks share one
 * Preview, so the second sees the stage the first has reached.
 */
#include "app/studio/screen_preview.h"

#include <algorithm>
#include <memory>

#include "content/screens/game_ui.h"
#include "game/level/manager_main.h"
#include "game/ui/ui_loading_screen.h"
#include "game/ui/ui_main_scene.h"
#include "game/ui/ui_sub_canvas.h"
#include "platform/engine.h"
#include "platform/prefs.h"
#include "platform/services/game_service.h"
#include "platform/services/ironsource.h"
#include "platform/services/ratebox.h"
#include "platform/world.h"
#include "sdk/core/velto_sdk.h"
#include "sdk/privacy/privacy_settings_pop_up.h"
#include "sdk/privacy/velto_privacy_manager.h"

namespace heist::app {
namespace {

// The player a reviewer meets: past the tutorial (every shop open), some money, a bag half won.
constexpr int kPreviewLevel = 4;  // shown as LEVEL 5
constexpr int kPreviewMoney = 2450;
constexpr int kPreviewBagProgress = 20;


bool MenuOpen() {
  for (const auto& sub : *UI_SubCanvas::currentlyActiveSub)
    if (sub && sub->canvasName == screens::names::kMainMenu) return true;
  return false;
}

// Collects `_share` of the level's loot as a player would have, item by item (the HUD follows).
void CollectLoot(Manager_Main& _main, float _share) {
  // Rounds to the nearest count: 20 items at a share of 0.55 give 11. At least one is asked for,
  // but the loop stops at the level's total, so a level without items is left alone.
  const int items = std::max(1, static_cast<int>(static_cast<float>(_main.totalItemCount) * _share + 0.5f));
  for (int i = 0; i < items && _main.tmpItemCount < _main.totalItemCount; ++i) _main.Loot(40 + 15 * (i % 4), i == 2);
}

struct Preview {
  enum class Stage { WaitForLaunch, WaitForLevel, Open, Settle, Done };
  std::string name;
  bool stopWhenSettled = false;
  Stage stage = Stage::WaitForLaunch;
  double openedAt = 0;
  int waited = 0;
  // Held only for comparison, to tell the new level's thief from the one before the retry; it is
  // never dereferenced.
  const engine::GameObject* oldThief = nullptr;
  double thiefAt = -1;

  double Now() const { return engine::Time::timeAsDouble(); }

  void Step() {
    Manager_Main* main = engine::Instance<Manager_Main>();
    switch (stage) {
      case Stage::WaitForLaunch:
        if (!main || !MenuOpen()) return;
        // The player's values and the old thief must be recorded before RetryFunction: the new
        // level is made from the first, and the next stage recognises its thief by the second.
        main->playerLevel->runtimeValue = kPreviewLevel;
        main->playerMoney->runtimeValue = kPreviewMoney;
        main->bagProgress->runtimeValue = kPreviewBagProgress;
        oldThief = main->GetPlayer();
        main->RetryFunction();  // the house of that level, freshly generated
        stage = Stage::WaitForLevel;
        return;
      case Stage::WaitForLevel:
        // The new level's thief comes out of his car and walks clear of it: a moment after he
        // appears, the level is as a player meets it.
        if (main && main->GetPlayer() && main->GetPlayer() != oldThief && thiefAt < 0) thiefAt = Now();
        // The wait is 1.6 seconds of game time from the thief's first sighting. The counter bounds
        // it: on the 900th waiting frame the screen is opened anyway, so a thief who never appears
        // cannot hold up the run.
        if (thiefAt < 0 || Now() - thiefAt < 1.6) {
          if (++waited < 900) return;
        }
        stage = Stage::Open;
        [[fallthrough]];
      case Stage::Open:
        // A false result leaves the stage at Open, so the next frame tries again. The settling
        // time starts only once the opening has worked.
        if (!OpenNow(main)) return;
        openedAt = Now();
        stage = Stage::Settle;
        return;
      case Stage::Settle:
        if (Now() - openedAt >= kPreviewSettleSeconds) stage = Stage::Done;
        return;
      case Stage::Done: return;
    }
  }

  // Opens the screen; false while it must wait for something (an ad still loading).
  bool OpenNow(Manager_Main* main) {
    const screens::ScreenSets sets = screens::MakeScreenSets();
    if (!main) return false;
    if (name == "loading") {
      UI_LoadingScreen::OpenLoading();  // the curtain as start-up shows it, held open
      return true;
    }
    if (name == "menu") return true;
    if (name == "options") {
      if (UI_MainScene* menu = engine::Instance<UI_MainScene>()) menu->OnOptionMenu();
      return true;
    }
    if (name == "hud") {
      if (sets.inGame) sets.inGame->OpenScene();
      CollectLoot(*main, 0.55f);
      return true;
    }
    if (name == "end") {
      if (sets.inGame) sets.inGame->OpenScene();
      CollectLoot(*main, 0.8f);
      main->CallEndGameOrChest();
      return true;
    }
    if (name == "gameover") {
      if (sets.inGame) sets.inGame->OpenScene();
      CollectLoot(*main, 0.3f);
      main->CallGameOver(true);
      return true;
    }
    if (name == "chest") {
      // Must be set before the call, which is the same one the end screen uses.
      main->keyCount->runtimeValue = 3;
      main->CallEndGameOrChest();
      return true;
    }
    if (name == "shop-thief" || name == "shop-bags" || name == "shop-cars") {
      Holder_UIScene* set = name == "shop-thief" ? sets.charShop : name == "shop-bags" ? sets.bagShop : sets.carShop;
      if (set) set->OpenScene();
      return true;
    }
    if (name == "leaderboard") {
      // A player with games behind him: the board shows his best.
      engine::Prefs::SetInt(Velto::VeltoSDK::gamesCountSaveKey, 12);
      engine::Prefs::SetInt(Velto::VeltoSDK::bestScoreSaveKey, 1840);
      engine::GameService::ShowLeaderboard(*GameCenterScript::rankingID);
      return true;
    }
    if (name == "consent") {
      auto* privacy = Velto::VeltoSDK::VeltoPrivacyManager();
      if (!privacy || !privacy->popUp) return false;
      privacy->popUp->OpenOnWelcomeScreen();
      return true;
    }
    if (name == "rate") {
      engine::RateBox& box = engine::RateBox::Instance();
      if (!box.initialized()) return false;
      engine::RateBoxConditions any;
      any.requireInternetConnection = false;
      engine::RateBox::SetPresenter([](const engine::RateBoxTexts&) {});  // the dialog waits for an answer
      // Replaces the box's conditions with ones that need no connection but keeps its texts. If
      // Show still declines, the whole branch runs again next frame.
      box.Init({}, any, box.texts(), {});
      return box.Show();
    }
    if (name == "ad-interstitial") {
      if (!engine::ironsource::Agent::IsInterstitialReady()) return false;
      engine::ironsource::Agent::ShowInterstitial();
      return true;
    }
    if (name == "ad-rewarded") {
      if (!engine::ironsource::Agent::IsRewardedVideoAvailable()) return false;
      engine::ironsource::Agent::ShowRewardedVideo();
      return true;
    }
    // A name without a branch above opens nothing, yet counts as opened and goes on to settle.
    return true;
  }
};

}  // namespace

// These names must match the ones OpenNow compares against. The list is built on first use and
// lives until the program ends, so callers may keep the reference.
const std::vector<std::string>& PreviewScreenNames() {
  static const std::vector<std::string> names = {
      "menu",    "hud",         "end",     "gameover", "chest",   "shop-thief",      "shop-bags",  "shop-cars",
      "options", "leaderboard", "consent", "rate",     "loading", "ad-interstitial", "ad-rewarded"};
  return names;
}

bool IsPreviewScreen(const std::string& name) {
  const auto& names = PreviewScreenNames();
  return std::find(names.begin(), names.end(), name) != names.end();
}

void AddScreenPreview(RunHooks& hooks, const std::string& name, bool stopWhenSettled) {
  auto preview = std::make_shared<Preview>();
  preview->name = name;
  preview->stopWhenSettled = stopWhenSettled;
  // The earlier hook is moved into the new one before the assignment, so hooks already installed
  // still run, and run first.
  hooks.beforeFrame = [preview, next = std::move(hooks.beforeFrame)] {
    if (next) next();
    preview->Step();
  };
  hooks.finished = [preview, next = std::move(hooks.finished)] {
    if (next && next()) return true;
    return preview->stopWhenSettled && preview->stage == Preview::Stage::Done;
  };
  // The reset comes after the earlier hook, so prefs that hook has set up are dropped too. The
  // leaderboard preview relies on this when it writes its scores.
  hooks.configureWorld = [next = std::move(hooks.configureWorld)](engine::WorldOptions& wo) {
    if (next) next(wo);
    wo.prefs.reset();  // a preview's progress is make-believe: never the player's save
  };
}

}  // namespace heist::app
