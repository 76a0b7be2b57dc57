#pragma once
// The SDK's static facade: the game's only way in. It keeps the games count and best score,
// writes a log line for each call and forwards to the SDK managers. Main thread only.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/events.h"
#include "sdk/analytics/event_property.h"
#include "sdk/core/manager_hooks.h"
#include "sdk/core/velto_sdk_log.h"
#include "sdk/core/velto_sdk_settings.h"

namespace VeltoInternal {
class VeltoPrivacyManager;
class VeltoRatingManager;

/// The settings, or the defaults of a new settings asset when none could be loaded (so a
/// missing data file degrades to the shipped defaults rather than a crash).
const VeltoSDKSettings& SettingsOrDefaults();
}  // namespace VeltoInternal

namespace Velto {

class VeltoSDK {
 public:
  static constexpr const char* version = "v0.1.8_IronSource";
  static constexpr const char* gamesCountSaveKey = "VeltoSDK_GameCount";
  static constexpr const char* bestScoreSaveKey = "VeltoSDK_BestScore";

  /// The settings asset, loaded by name on first use (and again if it was destroyed); null when
  /// it cannot be loaded, which is reported once per run.
  static VeltoInternal::VeltoSDKSettings* Settings();
  static int32_t GamesCount();
  static int32_t BestScore();

  // The managers' instances; null before the bootstrap created them.
  static VeltoInternal::VeltoPrivacyManager* VeltoPrivacyManager();
  static VeltoInternal::AdsManagerHooks* AdsManager();
  static VeltoInternal::AnalyticsManagerHooks* AnalyticsManager();
  static VeltoInternal::ABTestManagerHooks* ABTestManager();
  static VeltoInternal::VeltoRatingManager* RatingManager();

  // Game state, in memory only.
  static bool gameStarted();
  static float lastGameStartTime();
  static engine::Event<int32_t>& onGameStart();
  static engine::Event<int32_t, bool, int32_t>& onGameEnd();

  static void NotifyGameStart(int32_t level);
  static void NotifyGameEnd(int32_t score, bool success, int32_t level);
  static void TrackEvent(const std::string& eventName);
  static void TrackEvent(const std::string& eventName, const EventProperties& eventProperties);
  static void ShowBanner();
  static void HideBanner();
  static void NotifyInterstitialOpportunity();
  static void NotifyRewardedOpportunity(std::function<void(bool)> onRewardedCanBeCalled);
  static void ShowRewarded(std::function<void(bool)> onRewardedEnd);
  static void ShowMediationTestSuite();
  static void ShowPrivacySettings();

  using ListenerId = uint64_t;
  /// Calls the listener at once with the stored choice when it is already made in this run.
  static ListenerId AddSelectToManagePrivacyListener(std::function<void(bool)> listener);
  static void RemoveSelectToManagePrivacyListener(ListenerId listener);
  /// Calls the listener at once with the cohort when it is already known.
  static ListenerId AddSetCohortListener(std::function<void(const Cohort&)> listener);
  static void RemoveSetCohortListener(ListenerId listener);
};

}  // namespace Velto
