#pragma once
// The remote-configuration reader: waits for Firebase to start, hands the default cohort's values
// to the remote configuration as its defaults, fetches, and builds the cohort from the values in
// force. It runs once per launch. The two completions (Firebase start, fetch) may come on another
// thread; they only set flags, which the per-frame step picks up on the main thread.
#include <atomic>
#include <memory>

#include "sdk/ab_test/ab_test_manager_base.h"

namespace VeltoInternal {

class FirebaseRemoteConfigManager : public ABTestManagerBase {
 public:
  static constexpr const char* kClassName = "FirebaseRemoteConfigManager";

  /// Asks Firebase to start and to call back.
  void Initialize() override;
  /// Continues after the Firebase start, then, in the same step, builds the cohort once the
  /// remote values are as complete as they will get.
  void Update() override;

  /// The remote values are ready: the cohort is built at the next per-frame step. Any thread.
  bool readyToSetup() const { return flags_->readyToSetup; }
  /// Firebase has started (or failed to); the next per-frame step carries on. Any thread.
  bool doDelayedTaskAfterFirebaseInitialisationNextFrame() const {
    return flags_->doDelayedTaskAfterFirebaseInitialisationNextFrame;
  }
  /// How the Firebase start went; meaningful once the flag above has been set.
  bool firebaseInitialisationSuccess() const { return flags_->firebaseInitialisationSuccess; }

 protected:
  const char* TypeName() const override { return kClassName; }

 private:
  // Shared with the completions, which may outlive this component.
  struct Flags {
    std::atomic<bool> readyToSetup{false};
    std::atomic<bool> doDelayedTaskAfterFirebaseInitialisationNextFrame{false};
    std::atomic<bool> firebaseInitialisationSuccess{false};
  };

  void DoInitialization();
  void DelayedTaskAfterFirebaseInitialisationComplete(bool success);
  void SetDefault();
  void Fetch();
  void SetupProperties();

  std::shared_ptr<Flags> flags_ = std::make_shared<Flags>();
};

}  // namespace VeltoInternal
