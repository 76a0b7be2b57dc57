/*
 * Answers questions about the device by trying sources in order of precedence, ending in a
 * built-in default, and passes web addresses on to be opened. The reachability override belongs to
 * the current world, while the simulation and the URL backend are process-wide pointers that
 * outlast it. The simulation is kept by address, not copied, so the installed object must stay
 * alive until it is replaced or cleared.
 */
#include "platform/device.h"

#include "platform/http.h"
#include "platform/log.h"
#include "platform/world.h"

namespace engine {
namespace {

WorldStatic<std::optional<NetworkReachability>> g_override;
const Device::Simulation* g_simulation = nullptr;

}  // namespace

NetworkReachability Device::InternetReachability() {
  if (const auto& o = *g_override) return *o;
  NetworkReachability configured;
  // The hook's result says whether it filled in `configured`, which has no initial value and is
  // read after a true result alone.
  if (g_simulation && g_simulation->reachability && g_simulation->reachability(configured)) return configured;
  if (World::Exists() && World::Current().options().deterministic)
    return NetworkReachability::ReachableViaLocalAreaNetwork;
  return detail::MachineHasNetworkInterface() ? NetworkReachability::ReachableViaLocalAreaNetwork
                                              : NetworkReachability::NotReachable;
}

void Device::SetInternetReachability(std::optional<NetworkReachability> reachability) { *g_override = reachability; }

const char* Device::ReachabilityName(NetworkReachability reachability) {
  switch (reachability) {
    case NetworkReachability::NotReachable: return "NotReachable";
    case NetworkReachability::ReachableViaCarrierDataNetwork: return "ReachableViaCarrierDataNetwork";
    case NetworkReachability::ReachableViaLocalAreaNetwork: return "ReachableViaLocalAreaNetwork";
  }
  // Reached just for a value outside the enumerators, such as a cast integer, so the result is
  // never null.
  return "NotReachable";
}

// Matching is exact and case-sensitive. On false the output argument keeps its old value, so a
// caller can preload a default.
bool Device::ParseReachability(const std::string& text, NetworkReachability& reachability) {
  if (text == "NotReachable" || text == "none") {
    reachability = NetworkReachability::NotReachable;
  } else if (text == "ReachableViaCarrierDataNetwork" || text == "carrier" || text == "cellular") {
    reachability = NetworkReachability::ReachableViaCarrierDataNetwork;
  } else if (text == "ReachableViaLocalAreaNetwork" || text == "wifi" || text == "lan") {
    reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
  } else {
    return false;
  }
  return true;
}

namespace {
Device::OpenURLBackend g_openURLBackend = nullptr;
}  // namespace

// True means the address was accepted, not that a page opened: the result is the same with no
// backend installed.
bool Device::OpenURL(const std::string& url) {
  if (!Web::IsWebAddress(url)) {
    // Not echoed: it may be anything, including control characters.
    Log::Warning("OpenURL : refused an address that is not an http(s) web address (" + std::to_string(url.size()) +
                 " characters)");
    return false;
  }
  Log::Info("OpenURL : " + url);
  if (g_simulation && g_simulation->recordOpenURL) g_simulation->recordOpenURL(url);
  if (g_openURLBackend) g_openURLBackend(url);
  return true;
}

void Device::SetOpenURLBackend(OpenURLBackend backend) { g_openURLBackend = backend; }

std::string Device::ApplicationIdentifier() {
  std::string identifier;
  // The default applies when the hook is absent or returns false; a true result is passed on
  // unchecked, even if the string is empty.
  if (g_simulation && g_simulation->applicationIdentifier && g_simulation->applicationIdentifier(identifier))
    return identifier;
  return "com.velto.heist";
}

void Device::SetSimulation(const Simulation* simulation) { g_simulation = simulation; }

}  // namespace engine
