/*
 * Records haptic requests per world and forwards them to one process-wide backend function, if
 * set. Both Trigger overloads end in the same path, which writes the history before calling the
 * backend, so requests are recorded even without a device.
 */
#include "platform/haptics.h"

#include <string>

#include "platform/log.h"
#include "platform/world.h"

namespace engine {

namespace {
constexpr size_t kHistoryLength = 256;  // a long session keeps the latest only
Haptics::Backend g_backend = nullptr;
WorldStatic<std::vector<HapticRecord>> g_history;
}  // namespace

const char* HapticName(HapticType type) {
  switch (type) {
    case HapticType::Selection: return "selection";
    case HapticType::LightImpact: return "light";
    case HapticType::MediumImpact: return "medium";
    case HapticType::HeavyImpact: return "heavy";
    case HapticType::Success: return "success";
    case HapticType::Warning: return "warning";
    case HapticType::Failure: return "failure";
    case HapticType::None: return "none";
  }
  // Reached only by a value cast from outside the enumerators.
  return "none";
}

void Haptics::SetBackend(Backend backend) { g_backend = backend; }
bool Haptics::isSupported() { return g_backend != nullptr; }

void Haptics::Trigger(HapticType type) {
  // A request made without a world is recorded with frame 0 and time 0.
  const bool world = World::Exists();
  ReserveHistory();
  std::vector<HapticRecord>& history = g_history.get();
  // When full, the oldest entry goes and the rest shift down, so the 257th request drops the
  // first. References into History() then show a different record.
  if (history.size() == kHistoryLength) history.erase(history.begin());
  history.push_back({type, world ? Time::frameCount() : 0, world ? Time::timeAsDouble() : 0.0});
  if (g_backend && type != HapticType::None) g_backend(type);
}

void Haptics::Trigger(int type) {
  // The range must be checked before the cast, since the enum overload does not check it.
  if (type < 0 || type > 7) {
    Log::Warning("Haptic feedback type " + std::to_string(type) + " does not exist; expected 0 to 7.");
    return;
  }
  Trigger(static_cast<HapticType>(type));
}

const std::vector<HapticRecord>& Haptics::History() { return g_history.get(); }
void Haptics::ClearHistory() { g_history->clear(); }
void Haptics::ReserveHistory() {
  // Clearing keeps the capacity, so room is normally taken once per world.
  if (g_history->capacity() < kHistoryLength) g_history->reserve(kHistoryLength);
}

}  // namespace engine
