#pragma once
// The store-rating dialog package: it keeps its own statistics in the prefs (install time,
// launches, counted events, last postpone), checks its display conditions and shows a dialog
// whose answer comes from the player (a presenter the window installs) or, without one, from the
// services file's "ratebox.answer" or a script.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace engine {

struct RateBoxConditions {
  int minCustomEventsCount = 0;
  int minSessionsCount = 0;
  float delayAfterInstallInSeconds = 0;
  float delayAfterLaunchInSeconds = 0;
  float postponeCooldownInSeconds = 0;
  bool requireInternetConnection = true;
};

struct RateBoxTexts {
  std::string title, message, rateButtonText, postponeButtonText, rejectButtonText;  // empty: no such button
};

struct RateBoxSettings {
  bool useIOSReview = true;  // kept for the platforms that have a system review prompt
};

enum class RateBoxAnswer { Rate, Postpone, Reject };

class RateBox {
 public:
  static constexpr const char* kInstallTimeKey = "RateBox_InstallTime";
  static constexpr const char* kLaunchCountKey = "RateBox_LaunchCount";
  static constexpr const char* kCustomCounterKey = "RateBox_CustomEventCount";
  static constexpr const char* kLastPostponeKey = "RateBox_LastPostponeTime";
  static constexpr const char* kRatedKey = "RateBox_Rated";
  static constexpr const char* kRejectedKey = "RateBox_Rejected";

  /// The package's single instance in the current world.
  static RateBox& Instance();
  /// The store page for a package name (this build has one store form for both ids).
  static std::string GetStoreUrl(const std::string& appStoreId, const std::string& googlePlayPackageName);

  /// Stores the link, conditions and texts; the first Init of a world counts one launch (and on
  /// the very first, the install time).
  void Init(const std::string& storeUrl, const RateBoxConditions& conditions, const RateBoxTexts& texts,
            const RateBoxSettings& settings);
  bool initialized() const { return initialized_; }
  void IncrementCustomCounter(int by = 1);
  /// Every condition holds now (wall clock), the player has neither rated nor refused, and no
  /// dialog is open.
  bool CheckConditionsAreMet() const;
  /// Shows the dialog if the conditions are met; true when it did.
  bool Show();

  bool dialogOpen() const { return dialogOpen_; }
  const RateBoxTexts& texts() const { return texts_; }
  /// The player's (or a script's) answer to the open dialog. Rate opens the store page and ends
  /// asking; Postpone starts the cooldown; Reject ends asking. False when no dialog is open.
  bool Answer(RateBoxAnswer answer);
  /// The same by button text, for scripts: "Rate", "Later" or "Reject" (any case); false for
  /// another name or when no dialog is open.
  bool AnswerByName(const std::string& button);

  /// The window shows the dialog through this and calls Answer; without one the services file's
  /// "ratebox.answer" ("rate", "later", "reject" or "none" to wait for a script; default "later")
  /// answers at once. Per world.
  using Presenter = std::function<void(const RateBoxTexts&)>;
  static void SetPresenter(Presenter presenter);

  // Statistics, as stored.
  int launchCount() const;
  int customCounter() const;
  std::optional<int64_t> installTime() const;       // seconds since the epoch
  std::optional<int64_t> lastPostponeTime() const;  // seconds since the epoch

 private:
  std::string storeUrl_;
  RateBoxConditions conditions_;
  RateBoxTexts texts_;
  RateBoxSettings settings_;
  bool initialized_ = false;
  bool dialogOpen_ = false;
  int64_t launchTime_ = 0;
};

}  // namespace engine
