/*
 * Runs one Firebase dependency check per run and passes its outcome to the registered handlers.
 * InitialiseFirebase either answers at once from the stored result or queues the handler, and only
 * the first caller starts the check. Complete stores the outcome under the state's mutex and then
 * calls the handlers, possibly on a worker thread. The query methods read that same state under
 * the same lock.
 */
#include "sdk/analytics/firebase_utility.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/services/async_work.h"
#include "platform/services/firebase.h"
#include "platform/world.h"
#include "sdk/analytics/event_property.h"
#include "sdk/core/velto_sdk.h"
#include "sdk/core/velto_sdk_log.h"

namespace VeltoInternal {
namespace {

using Velto::EventProperty;

std::atomic<bool> g_useLog{true};

// The flags only go from false to true within a run. initialisationSuccess means something only
// once initialised is set, since false also stands for "not known yet".
struct FirebaseState {
  std::mutex mutex;  // makes "already completed?" and "register the handler" one step
  bool initializedAsked = false;
  bool initialised = false;
  bool initialisationSuccess = false;
  std::vector<FirebaseUtility::Handler> onInitialisationComplete;
};

// One state per run (world). The completion captures the state it belongs to.
std::shared_ptr<FirebaseState> State() {
  static std::mutex mutex;
  static std::shared_ptr<FirebaseState> state;
  static uint64_t generation = 0;
  std::lock_guard lock(mutex);
  // A change of world generation, say from 1 to 2, drops the old state on the first call from
  // outside a worker. Worker threads skip the test and take whatever state is current.
  if (!engine::AsyncWork::OnWorkerThread() && engine::World::Exists() && generation != engine::World::Generation()) {
    generation = engine::World::Generation();
    state.reset();
  }
  if (!state) state = std::make_shared<FirebaseState>();
  return state;
}

void CallHandlers(const std::vector<FirebaseUtility::Handler>& handlers, bool success) {
  FirebaseUtility::LogFromAnyThread(
      std::string("FirebaseUtility : CallInitialisationCompleteHandler : initialisationSuccess = ") +
      EventProperty::BoolText(success));
  for (const auto& handler : handlers)
    if (handler) handler(success);
}

void Complete(const std::shared_ptr<FirebaseState>& s, bool success) {
  std::vector<FirebaseUtility::Handler> handlers;
  {
    std::lock_guard lock(s->mutex);
    s->initialised = true;
    s->initialisationSuccess = success;
    // Copied so that they can be called after the lock is released: a handler that asks
    // IsInitialized locks this same mutex, which is not recursive, and would deadlock.
    handlers = s->onInitialisationComplete;  // they stay registered
  }
  FirebaseUtility::LogFromAnyThread(std::string("FirebaseUtility : OnInitialisationComplete : success = ") +
                                    EventProperty::BoolText(success));
  CallHandlers(handlers, success);
}

}  // namespace

void FirebaseUtility::InitialiseFirebase(Handler onInitialisationComplete) {
  const VeltoSDKSettings* settings = Velto::VeltoSDK::Settings();
  // Without settings, logging stays on.
  g_useLog = !settings || settings->UseLog();
  VeltoSDKLog::Log("FirebaseUtility : InitialiseFirebase");
  auto s = State();
  {
    std::unique_lock lock(s->mutex);
    if (s->initialised) {
      const bool success = s->initialisationSuccess;
      // Released before the call for the same reason as in Complete: the handler may query the
      // state.
      lock.unlock();
      CallHandlers({onInitialisationComplete}, success);
      return;
    }
    s->onInitialisationComplete.push_back(std::move(onInitialisationComplete));
    // A later caller has its handler queued by now and is served by the check already under way.
    if (s->initializedAsked) return;
    s->initializedAsked = true;
  }
  VeltoSDKLog::Log("FirebaseUtility : Initialise Begin");
  // Capturing s sends a late completion to the run that asked for it, even if State has since
  // moved on to a new one.
  engine::firebase::App::CheckDependenciesAsync([s](engine::firebase::DependencyStatus status) {
    if (status == engine::firebase::DependencyStatus::Available) {
      LogFromAnyThread("FirebaseUtility : Task Result : Success");
      LogFromAnyThread("FirebaseUtility : OnInitialisationComplete_Success");
      Complete(s, true);
    } else {
      VeltoSDKLog::LogError(std::string("Could not resolve all Firebase dependencies: ") +
                            engine::firebase::DependencyStatusName(status));
      LogFromAnyThread("FirebaseUtility : OnInitialisationComplete_Fail");
      Complete(s, false);
    }
  });
}

void FirebaseUtility::LogFromAnyThread(const std::string& message) {
  if (!engine::AsyncWork::OnWorkerThread()) {
    VeltoSDKLog::Log(message);
  } else if (g_useLog) {
    engine::Log::Info(message);
  }
}

bool FirebaseUtility::IsInitialized() {
  auto s = State();
  std::lock_guard lock(s->mutex);
  return s->initialised;
}

// False both before completion and after a failure; IsInitialized tells the two apart.
bool FirebaseUtility::InitialisationSuccess() {
  auto s = State();
  std::lock_guard lock(s->mutex);
  return s->initialisationSuccess;
}

// Stays true after the check completes, so it does not mean that one is still pending.
bool FirebaseUtility::InitializedAsked() {
  auto s = State();
  std::lock_guard lock(s->mutex);
  return s->initializedAsked;
}

}  // namespace VeltoInternal
