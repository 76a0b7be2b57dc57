#pragma once
// The screens' calls into the publisher SDK, in one place so that each is one line to point at the
// facade `Velto::VeltoSDK` once it is in the build. Until then a backend can be installed (tests,
// the headless runner); without one, no ad network is set up: availability is never answered and
// no rewarded ad shows, exactly as the facade behaves before its ad network starts.
#include <functional>
#include <string>

class UI_Sdk {
 public:
  using Answer = std::function<void(bool)>;
  struct Backend {
    std::function<void(int score, bool success, int level)> notifyGameEnd;
    std::function<void(Answer onRewardedCanBeCalled)> notifyRewardedOpportunity;
    std::function<void(Answer onRewardedEnd)> showRewarded;
  };

  static void NotifyGameEnd(int _score, bool _success, int _level);
  /// Answers through the callback whether a rewarded ad can be shown now (or not at all).
  static void NotifyRewardedOpportunity(Answer _onRewardedCanBeCalled);
  /// The callback gets true when the reward was earned, false when closed early; never when no ad shows.
  static void ShowRewarded(Answer _onRewardedEnd);

  /// Replaces the backend for the current world (reset with it).
  static void SetBackend(Backend _backend);
};

/// The device calls of the screens (opening a web address, network reachability), until the
/// platform's device layer is in the build. Defaults: the address is logged, the network is up.
class UI_Device {
 public:
  struct Backend {
    std::function<void(const std::string& url)> openURL;
    std::function<bool()> hasNetwork;
  };
  static void OpenURL(const std::string& _url);
  /// Any connection, carrier or local network.
  static bool HasNetwork();
  static void SetBackend(Backend _backend);
};
