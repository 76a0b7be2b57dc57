/*
 * Decides when the player may be asked for a rating and carries the dialog from question to
 * answer. Init must come first, since the condition check fails until it has run; Show then passes
 * that check, opens the dialog and hands it to the presenter or to the configured answer. Both
 * routes end in Answer, which stores the outcome that later checks read back. Counts, times and
 * outcomes live in the prefs, while the launch time and the open flag last only as long as the
 * instance.
 */
#include "platform/services/ratebox.h"

#include <cctype>
#include <chrono>
#include <memory>

#include "platform/device.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/services/services.h"
#include "platform/world.h"

namespace engine {
namespace {

WorldStatic<std::shared_ptr<RateBox>> g_instance;
WorldStatic<RateBox::Presenter> g_presenter;

int64_t NowSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(Time::Now().time_since_epoch()).count();
}

// Prefs hold 32-bit integers; times are kept as decimal text.
std::optional<int64_t> ReadTime(const char* key) {
  if (!Prefs::HasKey(key)) return std::nullopt;
  // Text that is no number, or one too large for 64 bits, makes stoll throw and so reads as
  // absent; Init then replaces such an install time with the current one.
  try {
    return std::stoll(Prefs::GetString(key));
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

void WriteTime(const char* key, int64_t seconds) { Prefs::SetString(key, std::to_string(seconds)); }

}  // namespace

RateBox& RateBox::Instance() {
  std::shared_ptr<RateBox>& box = *g_instance;
  if (!box) box = std::make_shared<RateBox>();
  return *box;
}

void RateBox::SetPresenter(Presenter presenter) { *g_presenter = std::move(presenter); }

std::string RateBox::GetStoreUrl(const std::string& appStoreId, const std::string& googlePlayPackageName) {
  return "https://play.google.com/store/apps/details?id=" + googlePlayPackageName;
}

void RateBox::Init(const std::string& storeUrl, const RateBoxConditions& conditions, const RateBoxTexts& texts,
                   const RateBoxSettings& settings) {
  storeUrl_ = storeUrl;
  conditions_ = conditions;
  texts_ = texts;
  settings_ = settings;
  // A repeated Init refreshes the link, conditions and texts but neither counts another launch nor
  // restarts the launch delay.
  if (initialized_) return;
  initialized_ = true;
  launchTime_ = NowSeconds();
  if (!installTime()) WriteTime(kInstallTimeKey, launchTime_);
  Prefs::SetInt(kLaunchCountKey, launchCount() + 1);
  Outbox::Append("ratebox", {{"call", "Init"}, {"launchCount", launchCount()}, {"customCounter", customCounter()}});
}

int RateBox::launchCount() const { return Prefs::GetInt(kLaunchCountKey, 0); }
int RateBox::customCounter() const { return Prefs::GetInt(kCustomCounterKey, 0); }
std::optional<int64_t> RateBox::installTime() const { return ReadTime(kInstallTimeKey); }
std::optional<int64_t> RateBox::lastPostponeTime() const { return ReadTime(kLastPostponeKey); }

void RateBox::IncrementCustomCounter(int by) { Prefs::SetInt(kCustomCounterKey, customCounter() + by); }

bool RateBox::CheckConditionsAreMet() const {
  if (!initialized_ || dialogOpen_) return false;
  if (Prefs::GetInt(kRatedKey, 0) == 1 || Prefs::GetInt(kRejectedKey, 0) == 1) return false;
  if (customCounter() < conditions_.minCustomEventsCount) return false;
  if (launchCount() < conditions_.minSessionsCount) return false;
  const int64_t now = NowSeconds();
  // Delays lose their fraction in the cast: with 60.5 and an install at 1000, this passes from
  // 1060 on. Without a readable install time the elapsed time is 0, so a delay of one second or
  // more fails.
  if (now - installTime().value_or(now) < static_cast<int64_t>(conditions_.delayAfterInstallInSeconds)) return false;
  if (now - launchTime_ < static_cast<int64_t>(conditions_.delayAfterLaunchInSeconds)) return false;
  if (auto postponed = lastPostponeTime();
      postponed && now - *postponed < static_cast<int64_t>(conditions_.postponeCooldownInSeconds))
    return false;
  if (conditions_.requireInternetConnection && Device::InternetReachability() == NetworkReachability::NotReachable)
    return false;
  return true;
}

bool RateBox::Show() {
  if (!CheckConditionsAreMet()) return false;
  // Set before the question goes out, because Answer refuses while no dialog is open and may be
  // reached before this method returns.
  dialogOpen_ = true;
  Outbox::Append("ratebox", {{"call", "Show"},
                             {"title", texts_.title},
                             {"message", texts_.message},
                             {"rate", texts_.rateButtonText},
                             {"postpone", texts_.postponeButtonText},
                             {"reject", texts_.rejectButtonText}});
  if (*g_presenter) {
    (*g_presenter)(texts_);
    return true;
  }
  // With "none" or an unknown word the dialog stays open, and further Show calls return false
  // until Answer is called.
  const std::string answer = Services::Get<std::string>("ratebox", "answer", "later");
  if (answer == "rate")
    Answer(RateBoxAnswer::Rate);
  else if (answer == "later")
    Answer(RateBoxAnswer::Postpone);
  else if (answer == "reject")
    Answer(RateBoxAnswer::Reject);
  else if (answer != "none")
    Log::Warning("ratebox.answer \"" + answer + "\" is unknown (use rate, later, reject or none); the dialog waits");
  return true;
}

bool RateBox::AnswerByName(const std::string& button) {
  std::string name;
  // The cast to unsigned char is needed because tolower is undefined for negative values other
  // than EOF.
  for (char c : button) name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (name == "rate") return Answer(RateBoxAnswer::Rate);
  if (name == "later") return Answer(RateBoxAnswer::Postpone);
  if (name == "reject") return Answer(RateBoxAnswer::Reject);
  return false;
}

bool RateBox::Answer(RateBoxAnswer answer) {
  if (!dialogOpen_) return false;
  // Cleared first, so a second answer to the same dialog returns false and changes nothing.
  dialogOpen_ = false;
  const char* name = answer == RateBoxAnswer::Rate ? "rate" : answer == RateBoxAnswer::Postpone ? "later" : "reject";
  Outbox::Append("ratebox", {{"call", "Answer"}, {"answer", name}});
  switch (answer) {
    case RateBoxAnswer::Rate:
      Prefs::SetInt(kRatedKey, 1);
      Device::OpenURL(storeUrl_);
      break;
    // Postponed at 1000 with a cooldown of 300, the dialog is refused until 1300.
    case RateBoxAnswer::Postpone: WriteTime(kLastPostponeKey, NowSeconds()); break;
    case RateBoxAnswer::Reject: Prefs::SetInt(kRejectedKey, 1); break;
  }
  return true;
}

}  // namespace engine
