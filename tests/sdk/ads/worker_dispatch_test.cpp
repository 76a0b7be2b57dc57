// Outcomes handed over from other threads run on the main thread, in each producer's order,
// at the dispatcher's next step. Built with -DHEIST_SANITIZE=thread this is the race check of
// the worker-to-dispatcher path.
#include <atomic>
#include <thread>

#include "ads_fixture.h"
#include "sdk/ads/ads_manager_base.h"
#include "sdk/core/main_thread_dispatcher.h"
#include "tests/support/step_until.h"

using namespace adstest;

namespace {

// An adapter whose outcome calls a test may make from any thread.
class ThreadedAdapter : public VeltoInternal::AdsManagerBase {
 public:
  static constexpr const char* kClassName = "ThreadedAdapter";
  using AdsManagerBase::OnInterstitialClick;
  using AdsManagerBase::OnInterstitialLoaded;
  using AdsManagerBase::OnRewardedEnd;

 protected:
  const char* TypeName() const override { return kClassName; }
};

TEST_F(AdsTest, OutcomesFromWorkerThreadsRunOnTheMainThreadInOrder) {
  VeltoInternal::MainThreadDispatcher::initMainThreadDispatcher(false);
  auto* adapter = engine::GameObject::Create("ThreadedAdapter")->AddComponent<ThreadedAdapter>();
  std::vector<bool> ends;
  policy->onRewardedEnd = [&](bool success) { ends.push_back(success); };

  constexpr int kThreads = 4;
  constexpr int kPerThread = 200;
  std::atomic<int> running{kThreads};
  std::vector<std::thread> workers;
  for (int t = 0; t < kThreads; ++t)
    workers.emplace_back([adapter, t, &running] {
      for (int i = 0; i < kPerThread; ++i) {
        // The thread and sequence travel in the guid, so the order can be checked.
        adapter->OnInterstitialLoaded(static_cast<float>(i), std::to_string(t) + ":" + std::to_string(i), "net");
        if (i % 50 == 0) adapter->OnRewardedEnd(t % 2 == 0, "end");
      }
      --running;
    });
  // The main loop keeps running while the workers produce.
  while (running > 0) world->Step();
  for (auto& w : workers) w.join();
  world->Steps(2);

  std::vector<int> next(kThreads, 0);
  int loaded = 0;
  for (const auto& e : recorder->events) {
    if (e.name != "interstitial_fetch_success") continue;
    ++loaded;
    const std::string guid = e.Property("guid");
    const int t = std::stoi(guid.substr(0, guid.find(':')));
    const int i = std::stoi(guid.substr(guid.find(':') + 1));
    EXPECT_EQ(i, next[t]) << "thread " << t;
    next[t] = i + 1;
  }
  EXPECT_EQ(loaded, kThreads * kPerThread);
  EXPECT_EQ(ends.size(), static_cast<size_t>(kThreads * kPerThread / 50));
  EXPECT_EQ(Count("rewarded_end"), kThreads * kPerThread / 50);
}

TEST_F(AdsTest, StandInWorkInARealTimeWorldReachesThePolicyOnTheMainThread) {
  // Real time: the stand-in's loads complete on its worker thread.
  world.reset();
  engine::Services::Set(nlohmann::json::parse(
      R"({"ironsource":{"banner":{"loadSeconds":0.01},"interstitial":{"loadSeconds":0.02},"rewarded":{"loadSeconds":0.03}}})"));
  engine::WorldOptions options;
  options.deterministic = false;
  world = std::make_unique<engine::World>(std::move(options));
  engine::Resources::Add(VeltoInternal::VeltoSDKSettings::kAssetName,
                         std::make_unique<VeltoInternal::VeltoSDKSettings>());
  recorder = engine::GameObject::Create("VeltoAnalyticsManager")->AddComponent<AnalyticsRecorder>();
  policy = engine::GameObject::Create("VeltoAdsManager")->AddComponent<VeltoInternal::VeltoAdsManager>();
  policy->Initialize();
  // Bounded by time: a fast machine steps through any number of frames before the loads end.
  ASSERT_TRUE(heist::test::StepUntilFor(*world, [&] {
    return WasSent("banner_start") && WasSent("interstitial_fetch_success") && WasSent("rewarded_fetch_success");
  }));
}

}  // namespace
