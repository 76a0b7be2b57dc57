/*
 * Drives the remote configuration from Firebase start to finished cohort as a chain of steps
 * joined by flags. Initialize requests the start, whose completion sets a flag; Update takes that
 * flag, hands over the defaults and begins the fetch, whose completion sets readyToSetup; the next
 * Update then builds the cohort and passes it to the manager. A failed start or the editor test
 * cohort skips the fetch and sets readyToSetup directly. Completions touch only the shared flags,
 * the log and the remote configuration client, never the component.
 */
#include "sdk/ab_test/firebase_remote_config_manager.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "platform/services/firebase.h"
#include "sdk/ab_test/html_color.h"
#include "sdk/ab_test/velto_ab_test_manager.h"
#include "sdk/analytics/firebase_utility.h"
#include "sdk/core/velto_sdk.h"
#include "sdk/core/velto_sdk_log.h"

namespace VeltoInternal {
namespace {

namespace rc = engine::firebase;

const char* Bool(bool value) { return VeltoSDKLog::BoolText(value); }

// A remote float as text. One that does not read as a finite number within a float's range
// (a typo, "nan", "1e39") would read as 0 or infinity and quietly change what it sets (an ad
// spacing of 0 is none): it keeps the default instead, with a warning.
float RemoteFloat(const std::string& name, float fallback) {
  float value = fallback;
  if (rc::RemoteConfig::TryGetFloat(name, value)) return value;
  const std::string text = rc::RemoteConfig::GetString(name);
  char shown[32];
  std::snprintf(shown, sizeof shown, "%g", static_cast<double>(fallback));
  // The remote text is cut to 40 characters, so a long wrong value cannot flood the log.
  VeltoSDKLog::LogWarning("FirebaseRemoteConfigManager : SetupProperties : " + name + " = \"" +
                          text.substr(0, 40) + (text.size() > 40 ? "..." : "") +
                          "\" is not a number; the default " + shown + " is kept");
  // Returns the fallback and not value, so the result does not depend on what the failed read left
  // there.
  return fallback;
}

// "yyyy-MM-dd HH:mm:ss" of the engine's wall clock, without any zone so runs read the same
// everywhere.
std::string WallClockText(engine::WallClock::time_point t) {
  using namespace std::chrono;
  const int64_t secondsSinceEpoch = duration_cast<seconds>(t.time_since_epoch()).count();
  int64_t days = secondsSinceEpoch / 86400;
  int64_t rest = secondsSinceEpoch % 86400;
  // Division truncates toward zero, so times before 1970 need a borrow. For -1 second, days is 0
  // and rest is -1; they become day -1 and second 86399, which prints as 1969-12-31 23:59:59.
  if (rest < 0) {
    rest += 86400;
    --days;
  }
  // Civil date from a day count (proleptic Gregorian calendar).
  const int64_t z = days + 719468;
  // Days now count from 1 March of year 0, in eras of 400 years or 146097 days. Day 0 of the epoch
  // gives z = 719468, era 4 and day 135080 of that era. The adjustment for negative z makes the
  // division round down.
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  // Year of the era, with the leap days taken out before dividing by 365: for day 135080 it is
  // 369, and the day of that year is 306.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Months are counted from March, which puts the leap day at the end of the year. Day 306 gives
  // mp = 10 and day 1, and 10 - 9 makes it January.
  const int64_t mp = (5 * doy + 2) / 153;
  const int64_t day = doy - (153 * mp + 2) / 5 + 1;
  const int64_t month = mp < 10 ? mp + 3 : mp - 9;
  // January and February belong to the year that began the previous March, hence the added 1: 369
  // + 1600 + 1 = 1970.
  const int64_t year = yoe + era * 400 + (month <= 2 ? 1 : 0);
  char buffer[96];
  std::snprintf(buffer, sizeof buffer, "%04lld-%02lld-%02lld %02lld:%02lld:%02lld", static_cast<long long>(year),
                static_cast<long long>(month), static_cast<long long>(day), static_cast<long long>(rest / 3600),
                static_cast<long long>(rest / 60 % 60), static_cast<long long>(rest % 60));
  return buffer;
}

// For the completions, which may run off the main thread.
void Log(const std::string& message) { FirebaseUtility::LogFromAnyThread(message); }

}  // namespace

void FirebaseRemoteConfigManager::Initialize() {
  ABTestManagerBase::Initialize();
  VeltoSDKLog::Log("FirebaseRemoteConfigManager : Initialize");
  DoInitialization();
}

void FirebaseRemoteConfigManager::DoInitialization() {
  VeltoSDKLog::Log("FirebaseRemoteConfigManager : DoInitialization");
  // The completion captures this shared pointer and not the component, so it can still set the
  // flags after the component is destroyed.
  std::shared_ptr<Flags> flags = flags_;
  FirebaseUtility::InitialiseFirebase([flags](bool success) {
    Log(std::string("FirebaseRemoteConfigManager : OnInitialisationComplete : success = ") + Bool(success));
    // The outcome before the flag that announces it.
    flags->firebaseInitialisationSuccess = success;
    flags->doDelayedTaskAfterFirebaseInitialisationNextFrame = true;
  });
}

void FirebaseRemoteConfigManager::Update() {
  // exchange reads and clears in one atomic step, so each signal is handled once and one raised in
  // between is not lost.
  if (flags_->doDelayedTaskAfterFirebaseInitialisationNextFrame.exchange(false))
    DelayedTaskAfterFirebaseInitialisationComplete(flags_->firebaseInitialisationSuccess);
  // Tested after the step above on purpose: when that step sets readyToSetup itself, the cohort is
  // built in this same Update and not a frame later.
  if (flags_->readyToSetup.exchange(false)) SetupProperties();
}

void FirebaseRemoteConfigManager::DelayedTaskAfterFirebaseInitialisationComplete(bool success) {
  VeltoSDKLog::Log(std::string("FirebaseRemoteConfigManager : DelayedTaskAfterFirebaseInitialisationComplete : "
                               "success = ") +
                   Bool(success));
  // Done whatever the outcome of the start, because without the editor test cohort SetupProperties
  // reads every value through the remote configuration, even after a failure.
  SetDefault();
  if (success)
    Fetch();
  else
    flags_->readyToSetup = true;
}

void FirebaseRemoteConfigManager::SetDefault() {
  // The default cohort names every remote value read, with its type and fallback; the names
  // share one table, so they are distinct across the types.
  const Velto::Cohort& defaults = SettingsOrDefaults().DefaultCohort();
  std::vector<std::pair<std::string, rc::DefaultValue>> table;
  table.emplace_back(VeltoABTestManager::CohortVariantID_ParameterName, rc::DefaultValue(defaults.variantID));
  for (const auto& s : defaults.strings) table.emplace_back(s.name, rc::DefaultValue(s.value));
  for (const auto& s : defaults.ints) table.emplace_back(s.name, rc::DefaultValue(s.value));
  for (const auto& s : defaults.floats) table.emplace_back(s.name, rc::DefaultValue(static_cast<double>(s.value)));
  for (const auto& s : defaults.bools) table.emplace_back(s.name, rc::DefaultValue(s.value));
  // ToHtmlStringRGBA gives bare digits. The # is needed because SetupProperties reads the text
  // back with TryParseHtmlString, which takes text without it for a colour name.
  for (const auto& s : defaults.colors)
    table.emplace_back(s.name, rc::DefaultValue("#" + HtmlColor::ToHtmlStringRGBA(s.value)));
  rc::RemoteConfig::SetDefaults(table);
}

void FirebaseRemoteConfigManager::Fetch() {
  const VeltoSDKSettings& settings = SettingsOrDefaults();
  VeltoSDKLog::Log(std::string("FirebaseRemoteConfigManager : Fetch : UseEditorTestCohort = ") +
                   Bool(settings.UseEditorTestCohort()));
  // The test cohort comes from the settings, so nothing is fetched.
  if (settings.UseEditorTestCohort()) {
    flags_->readyToSetup = true;
    return;
  }
  // The present settings are read, changed and written back, so that only developerMode differs.
  rc::RemoteConfigSettings remoteSettings = rc::RemoteConfig::Settings();
  remoteSettings.developerMode = settings.DebugFirebaseRemoteConfig();
  rc::RemoteConfig::SetSettings(remoteSettings);
  VeltoSDKLog::Log(std::string("FirebaseRemoteConfigManager : Begin Fetch : IsDeveloperMode = ") +
                   Bool(rc::RemoteConfig::Settings().developerMode));

  std::shared_ptr<Flags> flags = flags_;
  rc::RemoteConfig::FetchAsync([flags](rc::FetchTaskOutcome outcome) {
    // The task outcome is only logged; whether values are activated depends on the status read
    // from Info below.
    switch (outcome) {
      case rc::FetchTaskOutcome::Cancelled: Log("FirebaseRemoteConfigManager : Fetch canceled."); break;
      case rc::FetchTaskOutcome::Faulted: Log("FirebaseRemoteConfigManager : Fetch encountered an error."); break;
      case rc::FetchTaskOutcome::Completed: Log("FirebaseRemoteConfigManager : Fetch completed successfully!"); break;
    }
    const rc::FetchInfo info = rc::RemoteConfig::Info();
    // Fetched values do not take effect until they are activated, which happens on Success alone.
    // In the other cases the values already in force stay.
    switch (info.lastFetchStatus) {
      case rc::LastFetchStatus::Pending: Log("FirebaseRemoteConfigManager : Latest Fetch call still pending."); break;
      case rc::LastFetchStatus::Failure:
        if (info.lastFetchFailureReason == rc::FetchFailureReason::Throttled)
          Log("FirebaseRemoteConfigManager : Fetch throttled until " + WallClockText(info.throttledEndTime));
        else if (info.lastFetchFailureReason == rc::FetchFailureReason::Error)
          Log("FirebaseRemoteConfigManager : Fetch failed for unknown reason");
        break;
      case rc::LastFetchStatus::Success:
        // The client is thread-safe; activating here keeps the values of this fetch together.
        rc::RemoteConfig::ActivateFetched();
        Log("FirebaseRemoteConfigManager : Remote data loaded and ready (last fetch time " +
            WallClockText(info.fetchTime) + ").");
        break;
    }
    // Whatever happened, the values in force (defaults, or values activated in an earlier run)
    // make the cohort.
    flags->readyToSetup = true;
  });
}

void FirebaseRemoteConfigManager::SetupProperties() {
  const VeltoSDKSettings& settings = SettingsOrDefaults();
  VeltoSDKLog::Log(std::string("FirebaseRemoteConfigManager : SetupProperties : UseEditorTestCohort = ") +
                   Bool(settings.UseEditorTestCohort()));
  Velto::Cohort cohort;
  if (settings.UseEditorTestCohort()) {
    if (const Velto::Cohort* test = settings.EditorTestCohort()) {
      // A copy is taken so that Initialize below fills the lookups of this cohort and leaves the
      // template in the settings as it was.
      cohort = Velto::Cohort(*test);
    } else {
      VeltoSDKLog::LogWarning(
          "FirebaseRemoteConfigManager : SetupProperties : no editor test cohort in the settings; the default "
          "cohort is used");
      cohort = Velto::Cohort(settings.DefaultCohort());
    }
  } else {
    // The default cohort decides which names are read, as which type and in which order. A remote
    // value whose name it lacks never reaches the cohort.
    const Velto::Cohort& defaults = settings.DefaultCohort();
    cohort.variantID = rc::RemoteConfig::GetLong(VeltoABTestManager::CohortVariantID_ParameterName);
    for (const auto& s : defaults.strings) cohort.strings.emplace_back(s.name, rc::RemoteConfig::GetString(s.name));
    // For example, 4294967301 becomes 5 and 4294967295 becomes -1.
    for (const auto& s : defaults.ints)
      // Only the low 32 bits of the remote integer are kept.
      cohort.ints.emplace_back(
          s.name,
          static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(rc::RemoteConfig::GetLong(s.name)))));
    for (const auto& s : defaults.floats)
      cohort.floats.emplace_back(s.name, RemoteFloat(s.name, s.value));
    for (const auto& s : defaults.bools) cohort.bools.emplace_back(s.name, rc::RemoteConfig::GetBool(s.name));
    for (const auto& s : defaults.colors) {
      engine::Color color = engine::Color::White();
      // Text that cannot be read as a colour gives opaque white, not the colour of the default
      // cohort.
      if (!HtmlColor::TryParseHtmlString(rc::RemoteConfig::GetString(s.name), color)) color = engine::Color::White();
      cohort.colors.emplace_back(s.name, color);
    }
  }
  // Must come before SetCohort: the manager looks up ad settings by name straight away, and with
  // empty lookups it would find none. The moves that follow keep the lookups.
  cohort.Initialize();
  SetCohort(std::move(cohort));
}

}  // namespace VeltoInternal
