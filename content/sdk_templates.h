#pragma once
// Templates of the SDK managers this build has: the privacy manager with its consent pop-up, and
// the rating manager. The bootstrap takes them with the analytics, ads and A/B templates.
#include "platform/scene.h"

namespace heist::content {

/// The privacy manager with its pop-up (a canvas above everything, welcome and data settings
/// screens, three consent toggles, policy links); the pop-up starts closed.
engine::PrefabRef MakeVeltoPrivacyManagerTemplate();
engine::PrefabRef MakeVeltoRatingManagerTemplate();

}  // namespace heist::content
