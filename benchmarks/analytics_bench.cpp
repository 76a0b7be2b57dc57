// Events through the analytics router and its back-ends (Firebase and Facebook; Tenjin for the
// events that ask for it) into the outbox: with the outbox kept in memory only, and written to
// files in a data directory, side by side.
#include <unistd.h>

#include <filesystem>
#include <memory>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/services/services.h"
#include "sdk/analytics/velto_analytics_manager.h"
#include "sdk/core/velto_sdk_settings.h"
#include "sdk/privacy/velto_privacy_manager.h"

namespace {

using VeltoInternal::VeltoAnalyticsManager;

void TrackEvents(benchmark::State& state, bool toFiles, bool sendToTenjin) {
  engine::Log::SetStderr(false);
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("heist_bench_outbox_" + std::to_string(::getpid()));
  engine::Outbox::SetDirectory(toFiles ? dir.string() : "");
  engine::Outbox::Clear();
  engine::Services::Set({{"tenjin", {{"apiKey", "BENCHKEY0BENCHKEY0BENCHKEY0BENCH"}}}});
  {
    engine::World world;
    auto settings = std::make_unique<VeltoInternal::VeltoSDKSettings>();
    settings->forceAnalyticsOptIn = true;
    settings->forceAdsOptIn = true;
    engine::Resources::Add(VeltoInternal::VeltoSDKSettings::kAssetName, std::move(settings));
    using VeltoInternal::VeltoPrivacyManager;
    engine::Prefs::SetInt(VeltoPrivacyManager::analyticsEnabled_saveKey, 1);
    engine::Prefs::SetInt(VeltoPrivacyManager::adsEnabled_saveKey, 1);
    engine::Prefs::SetInt(VeltoPrivacyManager::ageEnabled_saveKey, 1);
    auto* router = engine::GameObject::Create("VeltoAnalyticsManager")->AddComponent<VeltoAnalyticsManager>();
    router->Initialize();
    world.RunFor(1.0);  // the back-ends get ready
    engine::Outbox::Clear();
    size_t records = 0;
    int i = 0;
    for (auto _ : state) {
      router->TrackEvent("bench_event", sendToTenjin, {{"level", int32_t{i % 50}}, {"won", (i & 1) != 0}});
      ++i;
      if ((i & 63) == 0) {  // before the in-memory copy (the last 256 records) drops any
        state.PauseTiming();
        records += engine::Outbox::Records().size();
        engine::Outbox::Clear();
        state.ResumeTiming();
      }
    }
    records += engine::Outbox::Records().size();
    state.counters["records_per_event"] = static_cast<double>(records) / std::max(1, i);
    state.SetItemsProcessed(state.iterations());
  }
  engine::Outbox::SetDirectory("");
  engine::Outbox::Clear();
  engine::Services::Reset();
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

BENCHMARK_CAPTURE(TrackEvents, memory, false, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(TrackEvents, files, true, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(TrackEvents, files_with_tenjin, true, true)->Unit(benchmark::kMicrosecond);

}  // namespace
