#pragma once
// The Firebase Analytics back-end.
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/routine.h"
#include "platform/services/firebase.h"
#include "sdk/analytics/analytics_manager_base.h"

namespace VeltoInternal {

class FirebaseAnalyticsManager : public AnalyticsManagerBase {
 public:
  static constexpr const char* kClassName = "FirebaseAnalyticsManager";

  /// Follows the Firebase start, not this back-end's own readiness (see SendEvent).
  bool IsInitialized() const override;
  void InitializeAnalyticsManager() override;
  void UpdatePrivacySettings() override;
  /// Refused with a warning until the start has been finished on the main thread.
  void SendEvent(const std::string& eventName, const Velto::EventProperties& eventProperties) override;

  /// The Firebase start's outcome, possibly on another thread: only records it.
  void OnInitialisationComplete(bool success) { RecordOutcome(*delayedTask_, success); }
  void Update() override;
  void OnDestroy() override;

  /// A successful Firebase start waits to be finished on the main thread.
  bool doDelayedTaskAfterFirebaseInitialisationNextFrame() const { return delayedTask_->load(); }
  /// Ready to log events.
  bool initialised = false;

 protected:
  const char* TypeName() const override { return kClassName; }

 private:
  static void RecordOutcome(std::atomic<bool>& flag, bool success);
  engine::Routine ApplyPrivacyWhenFirebaseIsUp();
  void StampVariant(int64_t _variant);

  uint64_t cohortListener_ = 0;
  // The parameters of the events sent, refilled: room for 16 of 32 characters.
  Velto::ReusedList<engine::firebase::Parameter> parameters_{16, [] {
    engine::firebase::Parameter p;
    p.name.reserve(32);
    p.value.reserve(32);
    return p;
  }};  // the variant is stamped again whenever the cohort is set

  // Shared with the start's handler, which may run on another thread and after this back-end.
  std::shared_ptr<std::atomic<bool>> delayedTask_ = std::make_shared<std::atomic<bool>>(false);
};

}  // namespace VeltoInternal
