#pragma once
// Asks for a store rating after a good game: counts the moments worth asking and leaves the final
// decision and the dialog to the rate-box package.
#include <cstdint>

#include "platform/component.h"

namespace VeltoInternal {

class VeltoRatingManager : public engine::Behaviour {
 public:
  static constexpr const char* kClassName = "VeltoRatingManager";

  static constexpr int32_t minimumGameCountBeforeRating = 5;
  static constexpr int32_t delayAfterLaunchBeforeRatingInSeconds = 60;
  static constexpr int32_t postponeCooldownBeforeRatingInSeconds = 86400;
  static constexpr int32_t debug_minimumGameCountBeforeRating = 5;
  static constexpr int32_t debug_delayAfterLaunchBeforeRatingInSeconds = 60;
  static constexpr int32_t debug_postponeCooldownBeforeRatingInSeconds = 0;

  static VeltoRatingManager* Instance();

  static int32_t MinimumGameCountBeforeRating();
  static int32_t DelayAfterLaunchBeforeRatingInSeconds();
  static int32_t PostponeCooldownBeforeRatingInSeconds();

  /// Registers the singleton and initialises the rate-box package.
  void Awake() override;
  void OnDestroy() override;

  /// One finished game; level -1 means a game without levels.
  void NotifyShowRatingOpportunity(bool bestScoreBeaten, bool success, int32_t level);
};

}  // namespace VeltoInternal
