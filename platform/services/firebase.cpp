/*
 * Imitates a dependency check, analytics and remote configuration, with outcomes read from the
 * services file and calls recorded in the outbox. Remote values move through stages: a fetch
 * captures the configured values, its job stores them as fetched, ActivateFetched makes them
 * active and writes them to disk, and the getters read active values before defaults. The fetch
 * job runs on a worker thread where there is one, so a mutex guards that state, which Rc() hands
 * out per world; analytics state stays on the main thread without a lock.
 */
#include "platform/services/firebase.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <memory>
#include <mutex>

#include <nlohmann/json.hpp>

#include "platform/json_text.h"
#include "platform/log.h"
#include "platform/private_files.h"
#include "platform/services/async_work.h"
#include "platform/services/event_limits.h"
#include "platform/services/record_text.h"
#include "platform/services/services.h"
#include "platform/world.h"

namespace engine::firebase {
namespace {

using nlohmann::json;

constexpr const char* kFirebase = "firebase";
constexpr const char* kRemoteConfig = "remoteConfig";

void Record(const char* service, json record) {
  Outbox::Append(service, std::move(record), AsyncWork::SimulatedTime());
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

WallClock::time_point After(WallClock::time_point t, double seconds) {
  return t + std::chrono::duration_cast<WallClock::duration>(std::chrono::duration<double>(seconds));
}

int64_t ToUnixMillis(WallClock::time_point t) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
}

// ---------------------------------------------------------------- analytics state (main thread)

struct AnalyticsState {
  std::map<std::string, std::string> userProperties;
  bool collectionEnabled = true;
};
WorldStatic<AnalyticsState> g_analytics;

// ---------------------------------------------------------------- remote config state

struct RemoteConfigState {
  std::mutex mutex;
  std::map<std::string, json> defaults;
  std::map<std::string, json> active;
  // Result of the last successful fetch; a failed one leaves it and fetchedPending untouched, so
  // it can still be activated.
  std::map<std::string, json> fetched;
  bool fetchedPending = false;  // fetched values not yet activated
  FetchInfo info;
  RemoteConfigSettings settings;
};

// Activated values outlive the run, as the real client keeps them: a later launch whose fetch
// fails still reads them. They live in the data directory under a fixed name.
std::filesystem::path ActivatedFile() {
  const std::string dir = Outbox::Directory();
  // Without an outbox directory there is no file: loading yields nothing and storing returns at
  // once, so activated values last as long as the state in memory.
  if (dir.empty()) return {};
  return std::filesystem::path(dir) / "remote_config_activated.json";
}

std::map<std::string, json> LoadActivated() {
  std::map<std::string, json> values;
  const std::filesystem::path file = ActivatedFile();
  if (file.empty()) return values;
  std::ifstream in(file, std::ios::binary);
  if (!in) return values;
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::string fault;
  const std::optional<json> stored = ParseJson(text, fault);
  if (!stored || !stored->is_object()) {
    Log::Warning("remote configuration: " + file.string() + " " + (stored ? "is not a JSON object" : fault) +
                 "; starting without activated values");
    return values;
  }
  for (auto it = stored->begin(); it != stored->end(); ++it) values[it.key()] = it.value();
  return values;
}

// Written whole to a temporary file, then renamed over the old one, so a crash leaves either.
void StoreActivated(const std::map<std::string, json>& values) {
  const std::filesystem::path file = ActivatedFile();
  if (file.empty()) return;
  json object = json::object();
  for (const auto& [name, value] : values) object[name] = value;
  std::error_code ec;
  CreatePrivateDirectories(file.parent_path(), ec);
  const std::filesystem::path temp = file.string() + ".tmp";
  {
    // Owner-only, like the prefs and the outbox beside it.
    std::FILE* out = OpenPrivateFile(temp.string(), "w");
    const std::string text = object.dump() + "\n";
    bool written = out && std::fwrite(text.data(), 1, text.size(), out) == text.size();
    // fclose flushes the buffer, so a full disk may show up here first; it stands left of && so
    // the file is closed even after a short write. On failure the return below skips the rename
    // and the previous file stays.
    if (out) written = std::fclose(out) == 0 && written;
    if (!written) {
      Log::Warning("remote configuration: cannot write " + temp.string() +
                   "; activated values are kept for this run only");
      return;
    }
  }
  std::filesystem::rename(temp, file, ec);
  if (ec) Log::Warning("remote configuration: cannot replace " + file.string() + ": " + ec.message());
}

// One state per world. Worker-thread calls (inside a fetch completion) use the state of the
// world that started the fetch, which is still the current one: jobs of ended worlds never run.
std::shared_ptr<RemoteConfigState> Rc() {
  // This mutex guards which state is current; the mutex inside the state guards its contents.
  static std::mutex mutex;
  static std::shared_ptr<RemoteConfigState> state;
  static uint64_t generation = 0;
  std::lock_guard lock(mutex);
  // The worker thread leaves the state as it is, so a job sees the one in use. On the main thread
  // a changed generation drops the old state; the activated values are then reloaded from disk,
  // while defaults, settings and fetch information start afresh. Shared ownership keeps the old
  // state alive for a holder such as a fetch job.
  if (!AsyncWork::OnWorkerThread() && World::Exists() && generation != World::Generation()) {
    generation = World::Generation();
    state.reset();
  }
  if (!state) {
    state = std::make_shared<RemoteConfigState>();
    state->active = LoadActivated();
  }
  return state;
}

json ToJson(const DefaultValue& value) {
  return std::visit([](const auto& v) { return json(v); }, value);
}

// A remote value, looked up in the activated values and then in the defaults.
const json* Lookup(RemoteConfigState& s, const std::string& name) {
  // The caller must hold the state's mutex for as long as it uses the returned pointer, which
  // points into a map. An active JSON null still counts as found and hides the default.
  if (auto it = s.active.find(name); it != s.active.end()) return &it->second;
  if (auto it = s.defaults.find(name); it != s.defaults.end()) return &it->second;
  return nullptr;
}

bool ParseLong(const std::string& text, int64_t& out) {
  const char* first = text.data();
  const char* last = text.data() + text.size();
  if (first != last && *first == '+') ++first;
  auto [ptr, ec] = std::from_chars(first, last, out);
  // The whole text must be used: "12px" stops at the p and "2.5" at the point, so both fail. A
  // number beyond 64 bits fails through `ec`.
  return ec == std::errc() && ptr == last;
}

bool ParseDouble(const std::string& text, double& out) {
  // strtod on an empty text stops where it starts, which is also the end, so the test below would
  // accept it as 0.
  if (text.empty()) return false;
  // strtod accepts what from_chars does plus hex and "inf"; good enough for configuration text.
  char* end = nullptr;
  out = std::strtod(text.c_str(), &end);
  return end == text.c_str() + text.size();
}

int64_t SaturatingTruncate(double d) {
  if (std::isnan(d)) return 0;
  // Casting a double outside the int64_t range is undefined, so the ends are clamped first. The
  // bound is 2^63, one above the largest int64_t, hence >=. Inside the range the cast truncates
  // towards zero: -2.7 gives -2.
  if (d >= 9.2233720368547758e18) return std::numeric_limits<int64_t>::max();
  if (d <= -9.2233720368547758e18) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(d);
}

std::string AsString(const json& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_boolean()) return v.get<bool>() ? "true" : "false";
  if (v.is_null()) return "";
  return v.dump();  // numbers: the shortest text that reads back
}

int64_t AsLong(const json& v) {
  if (v.is_number_integer()) return v.is_number_unsigned() ? static_cast<int64_t>(v.get<uint64_t>()) : v.get<int64_t>();
  if (v.is_number_float()) return SaturatingTruncate(v.get<double>());
  if (v.is_boolean()) return v.get<bool>() ? 1 : 0;
  if (v.is_string()) {
    const std::string text = v.get<std::string>();
    int64_t i = 0;
    // Whole numbers are parsed exactly first, since a double loses digits beyond 2^53. Other text
    // goes through double: "2.9" gives 2, and "9223372036854775808" overflows ParseLong and
    // saturates to the largest int64_t.
    if (ParseLong(text, i)) return i;
    double d = 0;
    if (ParseDouble(text, d)) return SaturatingTruncate(d);
  }
  return 0;
}

double AsDouble(const json& v) {
  if (v.is_number()) return v.get<double>();
  if (v.is_boolean()) return v.get<bool>() ? 1.0 : 0.0;
  if (v.is_string()) {
    double d = 0;
    if (ParseDouble(v.get<std::string>(), d)) return d;
  }
  return 0.0;
}

bool AsBool(const json& v) {
  if (v.is_boolean()) return v.get<bool>();
  if (v.is_number()) return v.get<double>() != 0.0;
  if (v.is_string()) {
    // Text counts as true in six spellings whatever the case, so "YES" is true; "2" is false as
    // text although the number 2 is true.
    const std::string t = Lower(v.get<std::string>());
    return t == "true" || t == "1" || t == "yes" || t == "on" || t == "t" || t == "y";
  }
  return false;
}

// The fetch outcome the services file asks for.
enum class FetchPlan { Success, Invalid, Throttled, Error, Pending, Cancelled, Faulted };

FetchPlan ReadFetchPlan() {
  const std::string text = Lower(Services::Get<std::string>(kRemoteConfig, "fetchOutcome", "success"));
  static const std::pair<const char*, FetchPlan> kNames[] = {
      {"success", FetchPlan::Success},    {"invalid", FetchPlan::Invalid}, {"throttled", FetchPlan::Throttled},
      {"error", FetchPlan::Error},        {"pending", FetchPlan::Pending}, {"cancelled", FetchPlan::Cancelled},
      {"canceled", FetchPlan::Cancelled}, {"faulted", FetchPlan::Faulted},
  };
  for (const auto& [name, plan] : kNames)
    if (text == name) return plan;
  Log::Warning("remoteConfig.fetchOutcome \"" + text +
               "\" is unknown (use success, invalid, throttled, error, pending, cancelled or faulted); "
               "the fetch succeeds");
  return FetchPlan::Success;
}

}  // namespace

// ---------------------------------------------------------------- names

const char* DependencyStatusName(DependencyStatus status) {
  // These names read back through ParseDependencyStatus: "UnavailablePermission" loses its prefix
  // there and matches "permission".
  switch (status) {
    case DependencyStatus::Available: return "Available";
    case DependencyStatus::Disabled: return "UnavailableDisabled";
    case DependencyStatus::Invalid: return "UnavailableInvalid";
    case DependencyStatus::Missing: return "UnavailableMissing";
    case DependencyStatus::NoPermission: return "UnavailablePermission";
    case DependencyStatus::UpdateRequired: return "UnavailableUpdateRequired";
    case DependencyStatus::Updating: return "UnavailableUpdating";
    case DependencyStatus::Other: return "UnavailableOther";
  }
  return "UnavailableOther";
}

bool ParseDependencyStatus(const std::string& text, DependencyStatus& status) {
  std::string t = Lower(text);
  // The prefix has 11 letters. "UnavailableMissing" becomes "missing", while a bare "unavailable"
  // is left whole, matches no entry and returns false with `status` unchanged.
  if (t.rfind("unavailable", 0) == 0 && t != "unavailable") t = t.substr(11);
  static const std::pair<const char*, DependencyStatus> kNames[] = {
      {"available", DependencyStatus::Available},
      {"disabled", DependencyStatus::Disabled},
      {"invalid", DependencyStatus::Invalid},
      {"missing", DependencyStatus::Missing},
      {"permission", DependencyStatus::NoPermission},
      {"nopermission", DependencyStatus::NoPermission},
      {"updaterequired", DependencyStatus::UpdateRequired},
      {"updating", DependencyStatus::Updating},
      {"other", DependencyStatus::Other},
  };
  for (const auto& [name, value] : kNames)
    if (t == name) {
      status = value;
      return true;
    }
  return false;
}

const char* FetchTaskOutcomeName(FetchTaskOutcome outcome) {
  switch (outcome) {
    case FetchTaskOutcome::Completed: return "Completed";
    case FetchTaskOutcome::Cancelled: return "Cancelled";
    case FetchTaskOutcome::Faulted: return "Faulted";
  }
  return "Faulted";
}

const char* LastFetchStatusName(LastFetchStatus status) {
  switch (status) {
    case LastFetchStatus::Success: return "Success";
    case LastFetchStatus::Failure: return "Failure";
    case LastFetchStatus::Pending: return "Pending";
  }
  return "Pending";
}

const char* FetchFailureReasonName(FetchFailureReason reason) {
  switch (reason) {
    case FetchFailureReason::None: return "None";
    case FetchFailureReason::Invalid: return "Invalid";
    case FetchFailureReason::Throttled: return "Throttled";
    case FetchFailureReason::Error: return "Error";
  }
  return "Error";
}

// ---------------------------------------------------------------- App

void App::CheckDependenciesAsync(std::function<void(DependencyStatus)> onComplete) {
  const double delay = Services::Get<double>(kFirebase, "dependencyDelay", 0.25);
  const std::string text = Services::Get<std::string>(kFirebase, "dependencyStatus", "Available");
  DependencyStatus status = DependencyStatus::Available;
  if (!ParseDependencyStatus(text, status)) {
    Log::Warning("firebase.dependencyStatus \"" + text +
                 "\" is unknown (use Available, Disabled, Invalid, Missing, Permission, UpdateRequired, Updating "
                 "or Other); the check reports Other");
    status = DependencyStatus::Other;
  }
  Record(kFirebase, {{"call", "CheckDependencies"}});
  // Passed as the job's work, not its delivery, so `onComplete` runs on the worker thread where
  // there is one and must keep to state that another thread may touch.
  AsyncWork::Schedule(delay, [status, onComplete = std::move(onComplete)] {
    Record(kFirebase, {{"call", "DependenciesChecked"}, {"status", DependencyStatusName(status)}});
    if (onComplete) onComplete(status);
  });
}

// ---------------------------------------------------------------- Analytics

void Analytics::SetUserProperty(const std::string& name, const std::string& value) {
  g_analytics->userProperties[name] = value;
  Record(kFirebase, {{"call", "SetUserProperty"}, {"name", name}, {"value", value}});
}

std::string Analytics::UserProperty(const std::string& name) {
  auto& props = g_analytics->userProperties;
  auto it = props.find(name);
  return it == props.end() ? std::string() : it->second;
}

void Analytics::SetCollectionEnabled(bool enabled) {
  g_analytics->collectionEnabled = enabled;
  Record(kFirebase, {{"call", "SetCollectionEnabled"}, {"enabled", enabled}});
}

bool Analytics::CollectionEnabled() { return g_analytics->collectionEnabled; }

void Analytics::LogEvent(const std::string& name) { LogEvent(name, {}); }

void Analytics::LogEvent(const std::string& name, const std::vector<Parameter>& parameters) {
  // More parameters than the limit break it whatever their texts say: no texts are needed then.
  std::array<std::string_view, EventLimits::kMaxParameters> texts;
  // With 26 parameters `checked` is 0, which keeps the loop within the 25 slots; the count alone
  // is then enough to reject the event.
  const size_t checked = parameters.size() <= texts.size() ? parameters.size() : 0;
  for (size_t i = 0; i < checked; ++i) texts[i] = parameters[i].value;
  if (std::string why = EventLimitBreach(name, parameters.size(), {texts.data(), checked}); !why.empty()) {
    // The service drops such an event without a word; here it is dropped and said.
    json params = json::array();
    // An array, since parameters come as a list in which a name may repeat; an object would keep
    // just one of them.
    for (const Parameter& p : parameters) params.push_back({{"name", p.name}, {"value", p.value}});
    Log::Warning("Firebase Analytics: event '" + name + "' ignored: " + why);
    Record(kFirebase, {{"call", "EventRejected"}, {"name", name}, {"params", std::move(params)}, {"reason", why}});
    return;
  }
  // Events come in play (the ad network's answers): the line is written without a tree.
  thread_local std::string line;
  RecordText r(line);
  // Keys follow alphabetical order, as in records built from a json object, so a new field belongs
  // at its sorted place.
  r.BeginObject();
  r.Field("call", "LogEvent");
  // Switched-off collection does not suppress the line; the event is written with `collected`
  // false.
  r.Field("collected", g_analytics->collectionEnabled);
  r.Field("name", name);
  r.Key("params");
  r.BeginArray();
  for (const Parameter& p : parameters) {
    r.BeginObject();
    r.Field("name", p.name);
    r.Field("value", p.value);
    r.EndObject();
  }
  r.EndArray();
  r.Field("t", AsyncWork::SimulatedTime());
  r.EndObject();
  Outbox::AppendLine(kFirebase, line);
}

// ---------------------------------------------------------------- RemoteConfig

void RemoteConfig::SetDefaults(const std::vector<std::pair<std::string, DefaultValue>>& defaults) {
  auto s = Rc();
  json table = json::array();
  {
    std::lock_guard lock(s->mutex);
    // A new set replaces the old one whole. A name listed twice keeps its last value here, while
    // the record lists both entries.
    s->defaults.clear();
    for (const auto& [name, value] : defaults) {
      s->defaults[name] = ToJson(value);
      table.push_back(json::array({name, ToJson(value)}));
    }
  }
  Record(kRemoteConfig, {{"call", "SetDefaults"}, {"defaults", std::move(table)}});
}

RemoteConfigSettings RemoteConfig::Settings() {
  auto s = Rc();
  std::lock_guard lock(s->mutex);
  return s->settings;
}

void RemoteConfig::SetSettings(const RemoteConfigSettings& settings) {
  auto s = Rc();
  {
    std::lock_guard lock(s->mutex);
    s->settings = settings;
  }
  Record(kRemoteConfig, {{"call", "SetSettings"}, {"developerMode", settings.developerMode}});
}

void RemoteConfig::FetchAsync(std::function<void(FetchTaskOutcome)> onComplete) {
  auto s = Rc();
  const double delay = Services::Get<double>(kRemoteConfig, "fetchDelay", 0.5);
  const double throttleSeconds = Services::Get<double>(kRemoteConfig, "throttleSeconds", 3600.0);
  FetchPlan plan = ReadFetchPlan();
  // The completion time is fixed now and later serves as the fetch time or the start of a
  // throttle; a negative delay is raised to 0 so that it cannot lie in the past.
  const WallClock::time_point completesAt = After(Time::Now(), std::max(0.0, delay));
  bool developerMode;
  {
    std::lock_guard lock(s->mutex);
    // Read under the same lock as the throttle state. The test below compares the completion time,
    // not the current one: with a 0.5 s delay and a throttle ending at 3600.5 s, a fetch started
    // at 3599 s would complete at 3599.5 s and is refused, while one started at 3600 s completes
    // at 3600.5 s and keeps its configured plan.
    developerMode = s->settings.developerMode;
    // The service refuses fetches until the throttle ends; developer mode lifts the limit.
    if (!developerMode && s->info.lastFetchFailureReason == FetchFailureReason::Throttled &&
        completesAt < s->info.throttledEndTime)
      plan = FetchPlan::Throttled;
  }
  // The values served are those configured when the fetch starts.
  std::map<std::string, json> values;
  const json section = Services::Section(kRemoteConfig);
  // A missing or non-object `values` leaves the map empty; a successful fetch of it, once
  // activated, replaces the earlier activated values with nothing and the defaults show through.
  if (auto it = section.find("values"); it != section.end() && it->is_object())
    for (auto v = it->begin(); v != it->end(); ++v) values[v.key()] = v.value();

  Record(kRemoteConfig, {{"call", "Fetch"}, {"developerMode", developerMode}});
  // `mutable` lets the job move `values` out of its capture instead of copying. Holding `s` keeps
  // the state alive until the job is gone.
  AsyncWork::Schedule(delay, [s, plan, values = std::move(values), completesAt, throttleSeconds,
                              onComplete = std::move(onComplete)]() mutable {
    FetchTaskOutcome task = FetchTaskOutcome::Completed;
    {
      std::lock_guard lock(s->mutex);
      FetchInfo& info = s->info;
      switch (plan) {
        case FetchPlan::Success:
          info.lastFetchStatus = LastFetchStatus::Success;
          info.lastFetchFailureReason = FetchFailureReason::None;
          info.fetchTime = completesAt;
          s->fetched = std::move(values);
          s->fetchedPending = true;
          break;
        case FetchPlan::Invalid:
          info.lastFetchStatus = LastFetchStatus::Failure;
          info.lastFetchFailureReason = FetchFailureReason::Invalid;
          break;
        case FetchPlan::Throttled:
          info.lastFetchStatus = LastFetchStatus::Failure;
          // A refusal during a running throttle must not push the end back. With 3600 s and an end
          // at 3600.5 s, a refusal completing at 100 s keeps that end; a throttled outcome
          // completing at 4000 s starts a new throttle ending at 7600 s. The previous reason is
          // needed here, so it is overwritten afterwards.
          if (info.lastFetchFailureReason != FetchFailureReason::Throttled || info.throttledEndTime < completesAt)
            info.throttledEndTime = After(completesAt, throttleSeconds);
          info.lastFetchFailureReason = FetchFailureReason::Throttled;
          break;
        case FetchPlan::Error:
          info.lastFetchStatus = LastFetchStatus::Failure;
          info.lastFetchFailureReason = FetchFailureReason::Error;
          break;
        // The task still counts as completed, and the failure reason stays from the previous
        // fetch.
        case FetchPlan::Pending: info.lastFetchStatus = LastFetchStatus::Pending; break;
        case FetchPlan::Cancelled:
          task = FetchTaskOutcome::Cancelled;  // the fetch information stays as it was
          break;
        case FetchPlan::Faulted:
          task = FetchTaskOutcome::Faulted;
          info.lastFetchStatus = LastFetchStatus::Failure;
          info.lastFetchFailureReason = FetchFailureReason::Error;
          break;
      }
      json record = {{"call", "FetchCompleted"},
                     {"task", FetchTaskOutcomeName(task)},
                     {"status", LastFetchStatusName(info.lastFetchStatus)},
                     {"reason", FetchFailureReasonName(info.lastFetchFailureReason)}};
      if (info.lastFetchFailureReason == FetchFailureReason::Throttled)
        record["throttledUntilMs"] = ToUnixMillis(info.throttledEndTime);
      Record(kRemoteConfig, std::move(record));
    }
    // Runs after the block frees the mutex: a completion that calls ActivateFetched or a getter
    // locks it again, and std::mutex is not recursive.
    if (onComplete) onComplete(task);
  });
}

FetchInfo RemoteConfig::Info() {
  auto s = Rc();
  std::lock_guard lock(s->mutex);
  // A copy taken under the lock, so status, reason and times come from the same moment and not
  // from half a completion.
  return s->info;
}

bool RemoteConfig::ActivateFetched() {
  auto s = Rc();
  bool activated = false;
  {
    std::lock_guard lock(s->mutex);
    if (s->fetchedPending) {
      // The copy replaces the active set whole, so a name missing from the new fetch falls back to
      // its default. Clearing the pending flag makes a second call return false until another
      // fetch succeeds.
      s->active = s->fetched;
      s->fetchedPending = false;
      activated = true;
      // Written while the lock is held, so no other change to the set can come in between. A
      // failed write still returns true, since the values are active in memory.
      StoreActivated(s->active);
    }
  }
  Record(kRemoteConfig, {{"call", "ActivateFetched"}, {"activated", activated}});
  return activated;
}

std::string RemoteConfig::GetString(const std::string& name) {
  auto s = Rc();
  std::lock_guard lock(s->mutex);
  // The pointer refers into the locked maps, so the conversion must finish before the lock is
  // freed.
  const json* v = Lookup(*s, name);
  return v ? AsString(*v) : std::string();
}

int64_t RemoteConfig::GetLong(const std::string& name) {
  auto s = Rc();
  std::lock_guard lock(s->mutex);
  const json* v = Lookup(*s, name);
  return v ? AsLong(*v) : 0;
}

double RemoteConfig::GetDouble(const std::string& name) {
  auto s = Rc();
  std::lock_guard lock(s->mutex);
  const json* v = Lookup(*s, name);
  return v ? AsDouble(*v) : 0.0;
}

// Stricter than GetDouble: booleans and unparsable text are refused instead of turned into a
// number, and `out` keeps its value on failure. strtod skips leading blanks, so text beginning
// with one is turned away separately; an empty text has already failed in ParseDouble by then.
bool RemoteConfig::TryGetFloat(const std::string& name, float& out) {
  auto s = Rc();
  std::lock_guard lock(s->mutex);
  const json* v = Lookup(*s, name);
  double d = 0;
  if (!v) return false;
  if (v->is_number())
    d = v->get<double>();
  else if (!v->is_string() || !ParseDouble(v->get<std::string>(), d) ||
           std::isspace(static_cast<unsigned char>(v->get<std::string>()[0])))
    return false;
  // Text such as "inf" or "nan" parses, so it is refused here, as is 1e39, which lies beyond the
  // float maximum of about 3.4e38.
  if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return false;
  out = static_cast<float>(d);
  return true;
}

bool RemoteConfig::GetBool(const std::string& name) {
  auto s = Rc();
  std::lock_guard lock(s->mutex);
  const json* v = Lookup(*s, name);
  return v ? AsBool(*v) : false;
}

bool RemoteConfig::HasValue(const std::string& name) {
  auto s = Rc();
  std::lock_guard lock(s->mutex);
  // A name with just a default counts, as does a stored null.
  return Lookup(*s, name) != nullptr;
}

}  // namespace engine::firebase
