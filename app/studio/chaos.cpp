/*
 * Disturbs a run at random: it switches the network, the privacy consent and the ad settings,
 * presses rewarded offers and cuts ads short. BeforeFrame drives it all on unscaled time, looking
 * at offers and ads each frame and making one larger change whenever the planned moment comes.
 * Every draw comes from `random_`, so adding, dropping or reordering a draw changes all that
 * follows for a given seed. AddChaos puts it in front of the hook a run already has.
 */
#include "app/studio/chaos.h"

#include <functional>
#include <memory>

#include <nlohmann/json.hpp>

#include "platform/device.h"
#include "platform/engine.h"
#include "platform/services/ironsource.h"
#include "platform/services/services.h"
#include "platform/ui/selectable.h"
#include "sdk/core/velto_sdk.h"
#include "sdk/privacy/privacy_settings_pop_up.h"
#include "sdk/privacy/velto_privacy_manager.h"

namespace heist::app {
namespace {

using engine::GameObject;
using nlohmann::json;
using VeltoInternal::VeltoPrivacyManager;

// Mean simulated seconds between two changes: several per level.
constexpr double kMeanSecondsBetweenChanges = 6;

// The result screens' rewarded offers.
constexpr const char* kRewardedButtons[] = {"GetBagButton", "BossRewardButton", "SkipButton", "GetKeysButton"};

// The first rewarded offer on screen that can be pressed, in one walk over the active objects.
engine::Button* OfferedRewardedButton() {
  std::function<engine::Button*(engine::Transform*)> visit = [&](engine::Transform* t) -> engine::Button* {
    GameObject* go = t->gameObject();
    // An inactive object rules out its whole branch. Among several offers the first in tree order
    // wins, whatever the order of kRewardedButtons.
    if (!go->activeInHierarchy()) return nullptr;
    for (const char* name : kRewardedButtons)
      if (go->name == name)
        if (auto* b = go->GetComponent<engine::Button>(); b && b->isActiveAndEnabled() && b->isInteractable()) return b;
    for (engine::Transform* child : t->children())
      if (engine::Button* found = visit(child)) return found;
    return nullptr;
  };
  for (engine::Transform* root : engine::World::Current().roots())
    if (engine::Button* found = visit(root)) return found;
  return nullptr;
}

// As a tap on the consent toggle would.
template <class Toggle>
void SetToggle(const engine::Ref<Toggle>& t, bool on) {
  if (t && t->toggle) t->toggle->SetIsOn(on);
}

const char* OnOff(bool on) { return on ? "on" : "off"; }

}  // namespace

Chaos::Chaos(uint64_t seed) : random_(seed ^ 0xc4a05ull) {}

double Chaos::Uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random_); }

bool Chaos::Chance(double p) { return Uniform(0, 1) < p; }

void Chaos::BeforeFrame() {
  const double now = engine::World::Current().timeState().unscaledTime;
  // A negative time means nothing is planned yet, so the first change also waits a random while.
  if (nextChange_ < 0)
    nextChange_ = now + std::exponential_distribution<double>(1 / kMeanSecondsBetweenChanges)(random_);
  TakeRewardedOffer();
  CloseAdEarly(now);
  if (now < nextChange_) return;
  nextChange_ = now + std::exponential_distribution<double>(1 / kMeanSecondsBetweenChanges)(random_);
  // Shares are 35% network, 25% consent and 40% ads; 0.5 picks consent. A consent change that
  // returns early still uses up its turn.
  const double pick = Uniform(0, 1);
  if (pick < 0.35)
    ChangeNetwork();
  else if (pick < 0.6)
    ChangeConsent();
  else
    ChangeAds();
}

void Chaos::ChangeNetwork() {
  static constexpr engine::NetworkReachability kAll[] = {engine::NetworkReachability::NotReachable,
                                                         engine::NetworkReachability::ReachableViaCarrierDataNetwork,
                                                         engine::NetworkReachability::ReachableViaLocalAreaNetwork};
  // The draw may hit the present state, so one time in three nothing changes.
  const auto r = kAll[std::uniform_int_distribution<int>(0, 2)(random_)];
  engine::Device::SetInternetReachability(r);
  engine::Log::Info(std::string("chaos: network ") + engine::Device::ReachabilityName(r));
}

void Chaos::ChangeConsent() {
  VeltoPrivacyManager* privacy = VeltoPrivacyManager::Instance();
  // Before the first decision the pop-up is the start-up's; a later change is the player's.
  if (!privacy || !VeltoPrivacyManager::HasSelectedIfManagePrivacy() || !privacy->popUp) return;
  const bool analytics = Chance(0.7), ads = Chance(0.6), age = Chance(0.9);
  Velto::VeltoSDK::ShowPrivacySettings();
  SetToggle(privacy->analyticsToggle, analytics);
  SetToggle(privacy->adsToggle, ads);
  SetToggle(privacy->ageToggle, age);
  engine::Log::Info(std::string("chaos: consent analytics ") + OnOff(analytics) + ", ads " + OnOff(ads) + ", age " +
                    OnOff(age));
  privacy->OnClick_OK_DataSettingsScreen();
}

void Chaos::ChangeAds() {
  // The repeated 1 makes a full fill rate come up in two draws of five, and no fill in one of
  // five.
  static const double kRates[] = {0, 0.3, 0.7, 1, 1};
  static const char* kNotices[] = {"beforeClose", "afterClose", "none"};
  // Edits go to this local value and take effect together in SetSection; keys not touched here
  // keep their values.
  json section = engine::Services::Section("ironsource");
  auto rate = [&] { return kRates[std::uniform_int_distribution<int>(0, 4)(random_)]; };
  for (const char* format : {"banner", "interstitial", "rewarded"}) {
    json& f = section[format];
    f["fillRate"] = rate();
    f["loadSeconds"] = Uniform(0, 3);
    if (std::string(format) == "banner") continue;
    f["showFailRate"] = Chance(0.5) ? 0.0 : Uniform(0, 0.6);
    f["closeAfterSeconds"] = Uniform(0, 6);
  }
  json& rewarded = section["rewarded"];
  rewarded["rewardNotice"] = kNotices[std::uniform_int_distribution<int>(0, 2)(random_)];
  rewarded["rewardNoticeDelay"] = Uniform(0, 3);
  rewarded["retrySeconds"] = Uniform(0.5, 10);
  engine::Log::Info("chaos: ads " + section.dump());
  engine::Services::SetSection("ironsource", std::move(section));
}

void Chaos::CloseAdEarly(double now) {
  if (engine::ironsource::Agent::Overlay().kind == engine::ironsource::AdOverlay::Kind::None) {
    adWeighed_ = false;
    closeAdAt_ = -1;
    return;
  }
  if (!adWeighed_) {
    // Each ad is weighed once, when it appears; without the flag the 30% would be drawn again
    // every frame. An ad seen at 10 with a draw of 1.2 closes in the first frame from 11.2 on.
    adWeighed_ = true;
    closeAdAt_ = Chance(0.3) ? now + Uniform(0, 2) : -1;
  }
  if (closeAdAt_ < 0 || now < closeAdAt_) return;
  closeAdAt_ = -1;
  engine::Log::Info("chaos: the ad on screen is closed early");
  engine::ironsource::Agent::CloseShownAd();
}

void Chaos::TakeRewardedOffer() {
  engine::Button* button = OfferedRewardedButton();
  if (!button) {
    offerSeen_.clear();
    return;
  }
  const std::string& name = button->gameObject()->name;
  if (offerSeen_ == name) return;
  // Noted before the draw, so a refused offer stays refused while it is on screen. Drawing every
  // frame would soon take nearly all of them.
  offerSeen_ = name;
  if (!Chance(0.5)) return;
  engine::Log::Info("chaos: takes the rewarded offer " + name);
  button->Press();
}

void AddChaos(RunHooks& hooks, uint64_t seed) {
  auto chaos = std::make_shared<Chaos>(seed);
  // The old hook is moved into `next` before the assignment replaces it, and it may be empty. It
  // runs after the changes, so it meets them in the same frame. The shared pointer keeps the Chaos
  // alive with the lambda and leaves that copyable.
  hooks.beforeFrame = [chaos, next = std::move(hooks.beforeFrame)] {
    chaos->BeforeFrame();
    if (next) next();
  };
}

}  // namespace heist::app
