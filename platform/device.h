#pragma once
// The device as the game and the SDK see it: internet reachability.
#include <optional>
#include <string>

namespace engine {

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

class Device {
 public:
  /// The current reachability: the override if one is set, else the services file's
  /// "network.reachability" (default ReachableViaLocalAreaNetwork). Main thread.
  static NetworkReachability InternetReachability();
  /// Overrides the configured value for the current world (scripts, tests); nullopt clears it.
  static void SetInternetReachability(std::optional<NetworkReachability> reachability);
  /// "NotReachable", "ReachableViaCarrierDataNetwork" or "ReachableViaLocalAreaNetwork".
  static const char* ReachabilityName(NetworkReachability reachability);
  /// Accepts those names, and "none", "carrier"/"cellular", "wifi"/"lan"; false for anything else.
  static bool ParseReachability(const std::string& text, NetworkReachability& reachability);
};

}  // namespace engine
