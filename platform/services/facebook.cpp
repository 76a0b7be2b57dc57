/*
 * Imitates the app-event client by turning its calls into outbox records under one service name.
 * Per-world state holds the initialisation flags and the completions waiting for the running
 * attempt. Init reads its delay and outcome from the services file and schedules a main-thread
 * delivery that settles the flags and then runs the completions. Events are checked against the
 * shared limits, and those that pass are written with the current initialisation flag as
 * `accepted`, so an early event is still recorded.
 */
#include "platform/services/facebook.h"

#include <array>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/log.h"
#include "platform/services/async_work.h"
#include "platform/services/event_limits.h"
#include "platform/services/record_text.h"
#include "platform/services/services.h"
#include "platform/world.h"

namespace engine::facebook {
namespace {

using nlohmann::json;

constexpr const char* kService = "facebook";

struct State {
  // Set by a successful attempt and not cleared by a later failing one.
  bool initialized = false;
  bool initRunning = false;
  bool autoLog = true;
  std::vector<std::function<void()>> waiting;  // completions of the running initialisation
};
WorldStatic<State> g_state;

void Record(json record) { Outbox::Append(kService, std::move(record), AsyncWork::SimulatedTime()); }

json ToJson(const ParameterValue& value) {
  return std::visit([](const auto& v) { return json(v); }, value);
}

}  // namespace

bool Sdk::IsInitialized() { return g_state->initialized; }

std::string Sdk::AppId() { return Services::Get<std::string>(kService, "appId", "heist-local-app"); }

void Sdk::Init(std::function<void()> onComplete) {
  State& s = *g_state;
  Record({{"call", "Init"}, {"appId", AppId()}});
  // Queued before the running check, so a second caller's completion joins the attempt already
  // under way instead of starting another.
  if (onComplete) s.waiting.push_back(std::move(onComplete));
  if (s.initRunning) return;
  s.initRunning = true;
  const double delay = Services::Get<double>(kService, "initDelay", 0.1);
  const std::string outcome = Services::Get<std::string>(kService, "initOutcome", "success");
  bool success = outcome == "success";
  if (!success && outcome != "fail")
    Log::Warning("facebook.initOutcome \"" + outcome + "\" is unknown (use success or fail); the initialisation fails");
  // The delivery compares generations so that it cannot settle the flags of a world other than the
  // one that asked.
  const uint64_t generation = World::Generation();
  AsyncWork::Schedule(delay, {}, [generation, success] {
    if (generation != World::Generation()) return;
    State& st = *g_state;
    st.initRunning = false;
    if (success) st.initialized = true;
    Record({{"call", "InitCompleted"}, {"initialized", st.initialized}});
    std::vector<std::function<void()>> completions;
    // The running flag is cleared and the list swapped out first, so a completion that calls Init
    // starts a new attempt and appends to an empty list, not to the one being looped over.
    completions.swap(st.waiting);
    for (auto& c : completions) c();
  });
}

void Sdk::ActivateApp() { Record({{"call", "ActivateApp"}, {"accepted", g_state->initialized}}); }

void Sdk::SetAutoLogAppEventsEnabled(bool enabled) {
  g_state->autoLog = enabled;
  Record({{"call", "SetAutoLogAppEventsEnabled"}, {"enabled", enabled}});
}

bool Sdk::AutoLogAppEventsEnabled() { return g_state->autoLog; }

void Sdk::LogAppEvent(const std::string& name, std::optional<float> valueToSum, const Parameters& parameters) {
  // More parameters than the limit break it whatever their texts say: no texts are needed then.
  std::array<std::string_view, EventLimits::kMaxParameters> texts;
  size_t checked = 0;
  // Each parameter adds at most one text, so this size test also keeps `checked` within the array
  // of 25.
  if (parameters.size() <= texts.size())
    for (const auto& [key, value] : parameters)
      if (const auto* text = std::get_if<std::string>(&value)) texts[checked++] = *text;
  if (std::string why = EventLimitBreach(name, parameters.size(), {texts.data(), checked}); !why.empty()) {
    // The service drops such an event without a word; here it is dropped and said.
    json params = json::object();
    for (const auto& [key, value] : parameters) params[key] = ToJson(value);
    Log::Warning("Facebook: app event '" + name + "' ignored: " + why);
    Record({{"call", "EventRejected"}, {"name", name}, {"params", std::move(params)}, {"reason", why}});
    return;
  }
  // Events come in play (the ad network's answers): the line is written without a tree. The
  // parameters' map keeps its names in the order a tree's object does.
  thread_local std::string line;
  RecordText r(line);
  // Keys go in alphabetical order, accepted to valueToSum, matching the order nlohmann's default
  // object gives records built as trees.
  r.BeginObject();
  r.Field("accepted", g_state->initialized);
  r.Field("call", "LogAppEvent");
  r.Field("name", name);
  r.Key("params");
  r.BeginObject();
  for (const auto& [key, value] : parameters) {
    r.Key(key);
    std::visit([&r](const auto& v) { r.Value(v); }, value);
  }
  r.EndObject();
  r.Field("t", AsyncWork::SimulatedTime());
  r.Key("valueToSum");
  if (valueToSum)
    r.Value(*valueToSum);
  else
    r.Null();
  r.EndObject();
  Outbox::AppendLine(kService, line);
}

}  // namespace engine::facebook
