#pragma once
// Local stand-in of the IronSource ad-mediation client: banner, interstitial and rewarded video,
// consent, integration check and pause forwarding. Outcomes come from the services file's
// "ironsource" section (docs/services.md); every call is recorded in the outbox ("ironsource")
// with the app key masked.
//
// Loads and shows run on the stand-ins' worker (platform/services/async_work.h). Their notifications are
// queued and raised on the main thread by an EventReceiver component, which must live in the
// scene: without one they wait in the queue.
#include <cstdint>
#include <string>

#include "platform/component.h"
#include "platform/events.h"

namespace engine::ironsource {

/// A failure reported by the network. No-fill errors contain "No ad to show".
struct Error {
  int code = 0;
  std::string description;
  /// "<description> (code <code>)".
  std::string ToString() const;
};

/// Error codes of the stand-in.
enum ErrorCode : int {
  kNoFill = 509,
  kInitNotCalled = 508,
  kNotReady = 520,
  kShowFailed = 1036,
  kAlreadyShowing = 1037,
};

/// The reward of a rewarded video.
struct Placement {
  std::string name = "DefaultRewardedVideo";
  std::string rewardName = "Virtual Item";
  int rewardAmount = 1;
  /// "placement name: <name>, reward name: <rewardName>, reward amount: <rewardAmount>".
  std::string ToString() const;
};

enum class BannerSize { Smart, Banner, Large, Rectangle };
enum class BannerPosition { Bottom, Top };

/// The notifications, raised on the main thread by the EventReceiver in the order the network
/// produced them. Valid for the current world.
struct Events {
  Event<> bannerLoaded;
  Event<Error> bannerLoadFailed;
  Event<> bannerClicked;
  Event<> bannerScreenPresented;
  Event<> bannerScreenDismissed;
  Event<> bannerLeftApplication;

  Event<> interstitialReady;
  Event<Error> interstitialLoadFailed;
  Event<> interstitialShowSucceeded;
  Event<Error> interstitialShowFailed;
  Event<> interstitialClicked;
  Event<> interstitialOpened;
  Event<> interstitialClosed;

  Event<> rewardedVideoOpened;
  Event<> rewardedVideoClosed;
  Event<bool> rewardedVideoAvailabilityChanged;
  Event<> rewardedVideoStarted;
  Event<> rewardedVideoEnded;
  Event<Placement> rewardedVideoRewarded;
  Event<Error> rewardedVideoShowFailed;
  Event<Placement> rewardedVideoClicked;
};

/// Raises the queued notifications in its per-frame update.
class EventReceiver : public Behaviour {
 public:
  /// The name of the object that carries it (CreateSubManager names objects after this).
  static constexpr const char* kClassName = "IronSourceEventReceiver";

  void Awake() override;
  void OnDestroy() override;
  void Update() override;
};

/// What the network shows right now, for a front end to draw an overlay.
struct AdOverlay {
  enum class Kind { None, Interstitial, Rewarded };
  Kind kind = Kind::None;
  double secondsShown = 0;
  /// Of the countdown; a rewarded video closed before it ends earns nothing.
  double secondsLeft = 0;
  /// The countdown has ended, so a close button may show.
  bool closable = false;
  /// A banner has loaded and is displayed.
  bool bannerVisible = false;
  BannerPosition bannerPosition = BannerPosition::Bottom;
};

/// The client's single agent. Main-thread calls.
class Agent {
 public:
  static Events& events();

  /// Starts the network with an app key (8 lower-case hexadecimal characters; another key is
  /// accepted but recorded as invalid). Rewarded videos then load by themselves.
  static void Init(const std::string& appKey);
  static bool IsInitialized();
  /// True: personalised ads allowed.
  static void SetConsent(bool consent);

  static void LoadBanner(BannerSize size, BannerPosition position);
  static void DisplayBanner();
  static void HideBanner();

  static void LoadInterstitial();
  static bool IsInterstitialReady();
  static void ShowInterstitial();

  static bool IsRewardedVideoAvailable();
  static void ShowRewardedVideo();

  /// The integration self-test: writes its findings to the log.
  static void ValidateIntegration();
  static void OnApplicationPause(bool paused);

  // --- Front ends and scripts.
  /// Interactive (a window): a shown ad waits for CloseShownAd. Otherwise (the default) it closes
  /// by itself once its countdown ("closeAfterSeconds" of its format) has ended.
  static void SetInteractive(bool interactive);
  static AdOverlay Overlay();
  /// Closes the interstitial or rewarded video on screen; false when none is.
  static bool CloseShownAd();
  /// A click on the ad on screen (or on the banner when none is); false when nothing is shown.
  /// A banner click presents the advertiser's screen and leaves the application; the screen is
  /// dismissed when the application resumes (OnApplicationPause(false)).
  static bool ClickShownAd();
};

}  // namespace engine::ironsource
