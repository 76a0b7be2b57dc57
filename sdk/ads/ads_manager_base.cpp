/*
 * Carries what an ad network adapter reports to the ads policy and logs each step on the way.
 * Requests and the banner's creation reach the policy before the call returns; outcomes are
 * copied, handed to the dispatcher, and logged and passed on in its update pass. Loaded answers go
 * through a fixed pool of slots and fall back to the general queue when the pool is full. The
 * policy is looked up at the moment of notifying, and without one only the log line remains. The
 * commands meant for overriding do nothing here but log.
 */
#include "sdk/ads/ads_manager_base.h"

#include <array>
#include <atomic>
#include <string>
#include <utility>

#include "platform/game_object.h"
#include "sdk/ads/ads_text.h"
#include "sdk/ads/velto_ads_manager.h"
#include "sdk/analytics/event_property.h"
#include "sdk/core/main_thread_dispatcher.h"
#include "sdk/core/velto_sdk_log.h"

namespace VeltoInternal {
namespace {

using Velto::EventProperty;

// An empty handle reads as "null", so a queued line can still be written when the adapter no
// longer exists.
std::string TextOf(const engine::Ref<AdsManagerBase>& adapter) { return adapter ? adapter->ToString() : "null"; }

// Runs `notify` on the policy at the dispatcher's next update pass, after the log line. The
// adapter travels as a handle: it may be gone by then, the policy still hears the outcome.
template <class Line, class Notify>
void Queue(AdsManagerBase* self, Line line, Notify notify) {
  // Taken while the adapter is still running its own call; a raw pointer kept until the update
  // pass could dangle.
  engine::Ref<AdsManagerBase> adapter(self);
  MainThreadDispatcher::executeInUpdate([adapter, line = std::move(line), notify = std::move(notify)] {
    // The text is built inside the queued call, so it shows the adapter's name as it is at the
    // update pass, and joining the strings is left to the main thread.
    VeltoSDKLog::Log(line(adapter));
    if (VeltoAdsManager* policy = VeltoAdsManager::Instance()) notify(*policy);
  });
}

// A whole duration such as 12 is written "12", while 2.5 keeps its fraction.
std::string DurationText(float seconds) { return AdsNumberText(seconds); }

// The network's load answers come in frames of play. Each waits for the dispatcher in one of a
// few slots made up front with room in their texts, and the queued call holds only the slot, so
// it fits the function's own room: an answer takes no memory. With every slot waiting (never
// seen), an answer is queued as the others are.
struct LoadedAnswer {
  // Chooses both the method name in the log line and which of the policy's two loaded
  // notifications is called.
  bool rewarded = false;
  float loadDurationInSeconds = 0;
  std::string guid, network;
};
// The number of answers, interstitial and rewarded together, that can wait in slots at once; a
// ninth goes through Queue.
constexpr size_t kLoadedSlots = 8;
std::array<LoadedAnswer, kLoadedSlots> MakeLoadedSlots() {
  std::array<LoadedAnswer, kLoadedSlots> slots;
  for (LoadedAnswer& a : slots) {
    // Later assignments of up to 32 characters reuse this room. A longer text makes the string
    // grow, and the slot then normally keeps the larger room.
    a.guid.reserve(32);
    a.network.reserve(32);
  }
  // The array is built in place or moved out, and either way the strings keep their reserved
  // buffers.
  return slots;
}
// Entry i may be touched only by whoever holds g_loadedBusy[i]; the flag is the only guard on
// these fields.
std::array<LoadedAnswer, kLoadedSlots> g_loaded = MakeLoadedSlots();
// A slot is claimed by the thread that queues an answer and freed by the main thread after it.
std::array<std::atomic<bool>, kLoadedSlots> g_loadedBusy{};

// Used by the slot path and the fallback alike, so the text is the same whichever way an answer
// came. It appends, so anything already in `line` stays in front.
void LoadedLine(std::string& line, const char* what, float loadDurationInSeconds, const std::string& guid,
                const std::string& network) {
  AppendLoadedLine(line, "AdsManagerBase", what, loadDurationInSeconds, guid, network);
}

// Passes the texts on by reference, so the caller must keep them unchanged until the policy
// returns.
void NotifyLoaded(VeltoAdsManager& policy, bool rewarded, float loadDurationInSeconds, const std::string& guid,
                  const std::string& network) {
  if (rewarded)
    policy.NotifyRewardedLoaded(loadDurationInSeconds, guid, network);
  else
    policy.NotifyInterstitialLoaded(loadDurationInSeconds, guid, network);
}

// Claims the first free slot in index order: with slots 0 and 1 waiting, the answer goes into 2.
// The index therefore says nothing about the order in which answers arrived.
void QueueLoaded(AdsManagerBase* self, bool rewarded, float loadDurationInSeconds, const std::string& guid,
                 const std::string& network) {
  // Needed only by the fallback, whose lambda may keep the bare pointer because it points to a
  // string literal. The slot path picks the name again from the slot, which keeps its capture down
  // to the index.
  const char* what = rewarded ? "OnRewardedLoaded" : "OnInterstitialLoaded";
  for (size_t i = 0; i < kLoadedSlots; ++i) {
    // One exchange both tests and claims, so two threads can't take the same slot; getting true
    // back means it is in use. The acquire pairs with the release below, so the main thread has
    // finished with the old texts before they are overwritten here.
    if (g_loadedBusy[i].exchange(true, std::memory_order_acquire)) continue;
    LoadedAnswer& a = g_loaded[i];
    a.rewarded = rewarded;
    a.loadDurationInSeconds = loadDurationInSeconds;
    a.guid.assign(guid);
    a.network.assign(network);
    // Queued only after the slot is filled, since the main thread may run the call as soon as it
    // is queued.
    MainThreadDispatcher::executeInUpdate([i] {
      LoadedAnswer& answer = g_loaded[i];
      std::string& line = VeltoSDKLog::Line();
      LoadedLine(line, answer.rewarded ? "OnRewardedLoaded" : "OnInterstitialLoaded", answer.loadDurationInSeconds,
                 answer.guid, answer.network);
      VeltoSDKLog::Log(line);
      if (VeltoAdsManager* policy = VeltoAdsManager::Instance())
        NotifyLoaded(*policy, answer.rewarded, answer.loadDurationInSeconds, answer.guid, answer.network);
      // Freed last, because the policy was given references to the slot's own strings; freed
      // earlier, another thread could overwrite them while they are being read. An answer queued
      // during the notification therefore lands in a different slot.
      g_loadedBusy[i].store(false, std::memory_order_release);
    });
    // Without this return, one answer would go on to claim the remaining free slots and be
    // reported several times.
    return;
  }
  // Reached only when every slot was found busy. The lambdas copy the strings, which may allocate,
  // but the answer still gets through.
  Queue(
      self,
      [=](const engine::Ref<AdsManagerBase>&) {
        std::string line;
        LoadedLine(line, what, loadDurationInSeconds, guid, network);
        return line;
      },
      [=](VeltoAdsManager& p) { NotifyLoaded(p, rewarded, loadDurationInSeconds, guid, network); });
}

}  // namespace

// Without a game object the name part becomes "null", and the class name is still shown.
std::string AdsManagerBase::ToString() const {
  return (gameObject() ? gameObject()->name : std::string("null")) + " (VeltoInternal." + TypeName() + ")";
}

void AdsManagerBase::InitializeAdsManager() {
  VeltoSDKLog::Log("AdsManagerBase : InitializeAdsManager : " + ToString());
}
void AdsManagerBase::UpdatePrivacySettings() {
  VeltoSDKLog::Log("AdsManagerBase : OnPrivacySrettingsUpdate : " + ToString());
}
void AdsManagerBase::ShowBanner() { VeltoSDKLog::Log("AdsManagerBase : ShowBanner : " + ToString()); }
void AdsManagerBase::HideBanner() { VeltoSDKLog::Log("AdsManagerBase : HideBanner : " + ToString()); }
void AdsManagerBase::ShowInterstitial() { VeltoSDKLog::Log("AdsManagerBase : ShowInterstitial : " + ToString()); }
void AdsManagerBase::ShowRewarded() { VeltoSDKLog::Log("AdsManagerBase : ShowRewarded : " + ToString()); }
void AdsManagerBase::ShowMediationTestSuite() {
  VeltoSDKLog::Log("AdsManagerBase : ShowMediationTestSuite : " + ToString());
}

// ---------------------------------------------------------------- direct

void AdsManagerBase::OnBannerRequest() {
  // The request is logged and delivered inside this call, so the policy hears of it before any
  // outcome that is still waiting for the update pass.
  VeltoSDKLog::Log("AdsManagerBase : OnBannerRequest : " + ToString());
  if (VeltoAdsManager* policy = VeltoAdsManager::Instance()) policy->NotifyBannerRequest();
}

void AdsManagerBase::OnBannerCreated() {
  VeltoSDKLog::Log("AdsManagerBase : OnBannerCreated : " + ToString());
  if (VeltoAdsManager* policy = VeltoAdsManager::Instance()) policy->NotifyBannerCreated();
}

void AdsManagerBase::OnInterstitialRequest() {
  VeltoSDKLog::Log("AdsManagerBase : OnInterstitialRequest");
  if (VeltoAdsManager* policy = VeltoAdsManager::Instance()) policy->NotifyInterstitialRequest();
}

void AdsManagerBase::OnRewardedRequest() {
  VeltoSDKLog::Log("AdsManagerBase : OnRewardedRequest");
  if (VeltoAdsManager* policy = VeltoAdsManager::Instance()) policy->NotifyRewardedRequest();
}

// ---------------------------------------------------------------- queued

void AdsManagerBase::OnBannerStart(const std::string& guid, const std::string& network) {
  // Each lambda holds its own copy of the texts, because the caller's references may be gone by
  // the time the update pass runs. The other queued outcomes below do the same.
  Queue(
      this,
      [guid, network](const engine::Ref<AdsManagerBase>& a) {
        return "AdsManagerBase : OnBannerStart : " + TextOf(a) + " | guid = " + guid + " | network = " + network;
      },
      [guid, network](VeltoAdsManager& p) { p.NotifyBannerStart(guid, network); });
}

void AdsManagerBase::OnBannerLoadingFailure(const std::string& guid) {
  Queue(
      this,
      [guid](const engine::Ref<AdsManagerBase>& a) {
        return "AdsManagerBase : OnBannerLoadingFailure : " + TextOf(a) + " | guid = " + guid;
      },
      [guid](VeltoAdsManager& p) { p.NotifyBannerLoadingFailure(guid); });
}

void AdsManagerBase::OnBannerClick(const std::string& guid) {
  Queue(
      this,
      [guid](const engine::Ref<AdsManagerBase>& a) {
        return "AdsManagerBase : OnBannerClick : " + TextOf(a) + " | guid = " + guid;
      },
      [guid](VeltoAdsManager& p) { p.NotifyBannerClick(guid); });
}

// Shares the slot pool with the rewarded answers; only the flag passed on tells the two kinds
// apart.
void AdsManagerBase::OnInterstitialLoaded(float loadDurationInSeconds, const std::string& guid,
                                          const std::string& network) {
  QueueLoaded(this, false, loadDurationInSeconds, guid, network);
}

void AdsManagerBase::OnInterstitialLoadingFailure(float loadDurationInSeconds, const std::string& error,
                                                  const std::string& guid) {
  // The line names no adapter, so the handle given to the first lambda goes unused. The error text
  // is copied into both lambdas, one for the log and one for the policy.
  Queue(
      this,
      [=](const engine::Ref<AdsManagerBase>&) {
        return "AdsManagerBase : OnInterstitialLoadingFailure : loadDurationInSeconds = " +
               DurationText(loadDurationInSeconds) + " | error = " + error + " | guid = " + guid;
      },
      [=](VeltoAdsManager& p) { p.NotifyInterstitialLoadingFailure(loadDurationInSeconds, error, guid); });
}

void AdsManagerBase::OnInterstitialStart(const std::string& guid) {
  Queue(
      this,
      [guid](const engine::Ref<AdsManagerBase>& a) {
        return "AdsManagerBase : OnInterstitialStart : " + TextOf(a) + " | guid = " + guid;
      },
      [guid](VeltoAdsManager& p) { p.NotifyInterstitialStart(guid); });
}

void AdsManagerBase::OnInterstitialEnd(const std::string& guid) {
  Queue(
      this,
      [guid](const engine::Ref<AdsManagerBase>& a) {
        return "AdsManagerBase : OnInterstitialEnd : " + TextOf(a) + " | guid = " + guid;
      },
      [guid](VeltoAdsManager& p) { p.NotifyInterstitialEnd(guid); });
}

void AdsManagerBase::OnInterstitialClick(const std::string& guid) {
  Queue(
      this,
      [guid](const engine::Ref<AdsManagerBase>& a) {
        return "AdsManagerBase : OnInterstitialClick : " + TextOf(a) + " | guid = " + guid;
      },
      [guid](VeltoAdsManager& p) { p.NotifyInterstitialClick(guid); });
}

void AdsManagerBase::OnRewardedLoaded(float loadDurationInSeconds, const std::string& guid,
                                      const std::string& network) {
  QueueLoaded(this, true, loadDurationInSeconds, guid, network);
}

void AdsManagerBase::OnRewardedLoadingFailure(float loadDurationInSeconds, const std::string& error,
                                              const std::string& guid) {
  Queue(
      this,
      [=](const engine::Ref<AdsManagerBase>&) {
        return "AdsManagerBase : OnRewardedLoadingFailure : loadDurationInSeconds = " +
               DurationText(loadDurationInSeconds) + " | error = " + error + " | guid = " + guid;
      },
      [=](VeltoAdsManager& p) { p.NotifyRewardedLoadingFailure(loadDurationInSeconds, error, guid); });
}

void AdsManagerBase::OnRewardedStart(const std::string& guid) {
  Queue(
      this,
      [guid](const engine::Ref<AdsManagerBase>& a) {
        return "AdsManagerBase : OnRewardedStart : " + TextOf(a) + " | guid = " + guid;
      },
      [guid](VeltoAdsManager& p) { p.NotifyRewardedStart(guid); });
}

// An ad that ended without a reward is reported as well, with `success` false, so the policy hears
// of the end either way.
void AdsManagerBase::OnRewardedEnd(bool success, const std::string& guid) {
  Queue(
      this,
      [success, guid](const engine::Ref<AdsManagerBase>& a) {
        return "AdsManagerBase : OnRewardedEnd : " + TextOf(a) + " : success = " + VeltoSDKLog::BoolText(success) +
               " | guid = " + guid;
      },
      [success, guid](VeltoAdsManager& p) { p.NotifyRewardedEnd(success, guid); });
}

void AdsManagerBase::OnRewardedClick(const std::string& guid) {
  Queue(
      this,
      [guid](const engine::Ref<AdsManagerBase>& a) {
        return "AdsManagerBase : OnRewardedClick : " + TextOf(a) + " | guid = " + guid;
      },
      [guid](VeltoAdsManager& p) { p.NotifyRewardedClick(guid); });
}

}  // namespace VeltoInternal
