#include "platform/device.h"

#include "platform/log.h"
#include "platform/services.h"
#include "platform/world.h"

namespace engine {
namespace {

WorldStatic<std::optional<NetworkReachability>> g_override;

}  // namespace

NetworkReachability Device::InternetReachability() {
  if (const auto& o = *g_override) return *o;
  const std::string text = Services::Get<std::string>("network", "reachability", "ReachableViaLocalAreaNetwork");
  NetworkReachability r;
  if (ParseReachability(text, r)) return r;
  Log::Warning("network.reachability \"" + text +
               "\" is unknown (use NotReachable, ReachableViaCarrierDataNetwork or ReachableViaLocalAreaNetwork); "
               "the network reads as reachable via a local area network");
  return NetworkReachability::ReachableViaLocalAreaNetwork;
}

void Device::SetInternetReachability(std::optional<NetworkReachability> reachability) { *g_override = reachability; }

const char* Device::ReachabilityName(NetworkReachability reachability) {
  switch (reachability) {
    case NetworkReachability::NotReachable: return "NotReachable";
    case NetworkReachability::ReachableViaCarrierDataNetwork: return "ReachableViaCarrierDataNetwork";
    case NetworkReachability::ReachableViaLocalAreaNetwork: return "ReachableViaLocalAreaNetwork";
  }
  return "NotReachable";
}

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

}  // namespace engine
