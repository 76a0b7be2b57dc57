#pragma once
// Seeded disturbances for long unattended runs (--chaos SEED): what a player's phone does to the
// game over a day, compressed.
#include <cstdint>
#include <random>
#include <string>

#include "app/runner.h"

namespace heist::app {

/// At random moments of simulated time (a few seconds apart) changes one of: the network's
/// reachability; the player's consent, through the data settings screen as a player would; the
/// ad stand-in's behaviour (fill and show-failure rates, load time, countdown, when the reward
/// notice comes). It closes some ads before their countdown ends, and on a result screen it
/// sometimes takes the rewarded offer. Each change is an info line "chaos: ...". The same seed
/// gives the same changes at the same frames; its random numbers are its own, so the game's and
/// the ad network's sequences are those of a run without it, up to what the changes cause.
class Chaos {
 public:
  explicit Chaos(uint64_t seed);
  /// Once per frame, before the bot (main thread, with a world).
  void BeforeFrame();

 private:
  void ChangeNetwork();
  void ChangeConsent();
  void ChangeAds();
  void CloseAdEarly(double now);
  void TakeRewardedOffer();
  double Uniform(double lo, double hi);
  bool Chance(double p);

  std::mt19937_64 random_;
  double nextChange_ = -1;  // unscaled seconds; < 0: not drawn yet
  bool adWeighed_ = false;  // the ad on screen has been considered for an early close
  double closeAdAt_ = -1;   // when to close it; < 0: it runs its course
  std::string offerSeen_;   // the rewarded button last considered, so each offer is weighed once
};

/// Runs the chaos before the other per-frame hooks.
void AddChaos(RunHooks& hooks, uint64_t seed);

}  // namespace heist::app
