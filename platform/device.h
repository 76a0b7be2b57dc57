#pragma once
// The device as the game and the SDK see it: internet reachability, opening a web address, and
// the application identifier.
#include <optional>
#include <string>

namespace engine {

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

class Device {
 public:
  /// The current reachability, main thread: the override if one is set, else the services file's
  /// "network.reachability"; without either, a deterministic world (headless, tests) reads
  /// ReachableViaLocalAreaNetwork, so runs repeat on any machine, and a real-time world asks the
  /// machine's network interfaces (one up, with an address, besides loopback).
  static NetworkReachability InternetReachability();
  /// Overrides the configured value for the current world (scripts, tests); nullopt clears it.
  static void SetInternetReachability(std::optional<NetworkReachability> reachability);
  /// "NotReachable", "ReachableViaCarrierDataNetwork" or "ReachableViaLocalAreaNetwork".
  static const char* ReachabilityName(NetworkReachability reachability);
  /// Accepts those names, and "none", "carrier"/"cellular", "wifi"/"lan"; false for anything else.
  static bool ParseReachability(const std::string& text, NetworkReachability& reachability);

  /// Opens an http(s) address: it is written to the log and the outbox "device"
  /// ({"call":"OpenURL","url":...}) and handed to the front end's backend, if one is set (the
  /// browser opens a new tab); it never reaches a shell. Anything but a web address is refused
  /// with a warning (false).
  static bool OpenURL(const std::string& url);
  /// Hands accepted addresses to a front end that can open them (the browser's new tab), after
  /// they are logged and recorded; set once, process-wide. Null: none.
  using OpenURLBackend = void (*)(const std::string& url);
  static void SetOpenURLBackend(OpenURLBackend backend);

  /// The application's identifier (store package name): the services file's
  /// "device.applicationIdentifier", else "com.velto.heist".
  static std::string ApplicationIdentifier();

  /// What the outside world says in place of the machine: the services stand-ins install one
  /// (the services file's "network" and "device" sections, the outbox). Each hook may be null.
  struct Simulation {
    /// True with a configured reachability written to `reachability`.
    bool (*reachability)(NetworkReachability& reachability);
    /// True with a configured identifier written to `identifier`.
    bool (*applicationIdentifier)(std::string& identifier);
    /// Records an opened address.
    void (*recordOpenURL)(const std::string& url);
  };
  /// Process-wide; null: the machine alone (nothing configured, nothing recorded).
  static void SetSimulation(const Simulation* simulation);
};

namespace detail {
/// Whether the machine has a network interface that is up and has an address, besides loopback.
bool MachineHasNetworkInterface();
}  // namespace detail

}  // namespace engine
