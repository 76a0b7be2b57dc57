// The same calls in a world of the same seed give the same outbox, record for record.
#include "platform/services/facebook.h"
#include "platform/services/firebase.h"
#include "platform/services/ironsource.h"
#include "platform/services/tenjin.h"
#include "service_fixture.h"

using namespace engine;

namespace {

// Plays a session of ads, remote config and app events in a fresh world and turns the outbox it
// leaves into text for comparison. Session seeds the world, clears the outbox, loads the settings
// and wires the listeners before it starts the calls, so nothing from an earlier run gets into the
// text. The test runs it twice with seed 11 and once with seed 12.
class StandInDeterminism : public ServiceTest {
 protected:
  std::string Session(uint64_t seed) {
    WorldOptions options;
    options.seed = seed;
    NewWorld(std::move(options));
    Outbox::Clear();
    Configure(R"({"ironsource":{"interstitial":{"fillRate":0.5,"loadSeconds":0.7},
                                "rewarded":{"fillRate":0.5,"loadSeconds":1.3,"retrySeconds":2}},
                  "remoteConfig":{"values":{"v":3},"fetchDelay":0.4},
                  "firebase":{"dependencyDelay":0.3}})");
    GameObject::Create("Receiver")->AddComponent<ironsource::EventReceiver>();
    // The three listeners form a loop: a failed load asks again, a ready ad is shown and a closed
    // one loads the next, so fill draws go on until the run ends.
    ironsource::Agent::events().interstitialLoadFailed.AddListener(
        [](const ironsource::Error&) { ironsource::Agent::LoadInterstitial(); });
    ironsource::Agent::events().interstitialReady.AddListener([] { ironsource::Agent::ShowInterstitial(); });
    ironsource::Agent::events().interstitialClosed.AddListener([] { ironsource::Agent::LoadInterstitial(); });
    ironsource::Agent::Init("0123abcd");
    ironsource::Agent::LoadInterstitial();
    firebase::App::CheckDependenciesAsync([](firebase::DependencyStatus) {});
    firebase::RemoteConfig::FetchAsync([](firebase::FetchTaskOutcome) { firebase::RemoteConfig::ActivateFetched(); });
    facebook::Sdk::Init([] { facebook::Sdk::LogAppEvent("ready", std::nullopt, {{"n", int32_t{1}}}); });
    world->RunFor(30);
    std::string all;
    for (const auto& [service, record] : Outbox::Records()) all += service + " " + record.dump() + "\n";
    return all;
  }
};

TEST_F(StandInDeterminism, SameSeedSameOutbox) {
  const std::string first = Session(11);
  // Guards against comparing two nearly empty texts, which would match whatever the seed.
  EXPECT_GT(std::count(first.begin(), first.end(), '\n'), 20);
  EXPECT_EQ(Session(11), first);
  EXPECT_NE(Session(12), first);  // the fill draws depend on the seed
}

}  // namespace
