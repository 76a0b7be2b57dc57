#include "platform/device.h"

#include "platform/log.h"
#include "platform/services.h"
#include "platform/web.h"
#include "platform/world.h"

namespace engine {
namespace {

WorldStatic<std::optional<NetworkReachability>> g_override;

}  // namespace

NetworkReachability Device::InternetReachability() {
  if (const auto& o = *g_override) return *o;
  const nlohmann::json network = Services::Section("network");
  if (auto it = network.find("reachability"); it != network.end()) {
    const std::string text = it->is_string() ? it->get<std::string>() : it->dump();
    NetworkReachability r;
    if (ParseReachability(text, r)) return r;
    Log::Warning("network.reachability \"" + text +
                 "\" is unknown (use NotReachable, ReachableViaCarrierDataNetwork or ReachableViaLocalAreaNetwork); "
                 "the network reads as reachable via a local area network");
    return NetworkReachability::ReachableViaLocalAreaNetwork;
  }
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

namespace {
Device::OpenURLBackend g_openURLBackend = nullptr;
}  // namespace

bool Device::OpenURL(const std::string& url) {
  if (!Web::IsWebAddress(url)) {
    // Not echoed: it may be anything, including control characters.
    Log::Warning("OpenURL : refused an address that is not an http(s) web address (" + std::to_string(url.size()) +
                 " characters)");
    return false;
  }
  Log::Info("OpenURL : " + url);
  Outbox::Append("device", {{"call", "OpenURL"}, {"url", url}});
  if (g_openURLBackend) g_openURLBackend(url);
  return true;
}

void Device::SetOpenURLBackend(OpenURLBackend backend) { g_openURLBackend = backend; }

std::string Device::ApplicationIdentifier() {
  return Services::Get<std::string>("device", "applicationIdentifier", "com.velto.heist");
}

}  // namespace engine
