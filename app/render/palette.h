#pragma once
// The renderer's own colours: the light of a scene that brings none, and the debug views.
#include "platform/math.h"

namespace heist::render::palette {

// Warm sun from above and in front, a cool sky and a darker warm ground bounce.
inline constexpr engine::Color kSun{1.0f, 0.95f, 0.86f, 1};
inline constexpr engine::Color kSky{0.62f, 0.68f, 0.78f, 1};
inline constexpr engine::Color kGround{0.34f, 0.30f, 0.28f, 1};
inline constexpr engine::Color kDefaultSurface{0.8f, 0.8f, 0.8f, 1};
// Debug views.
inline constexpr engine::Color kSolidCollider{0.35f, 0.95f, 0.55f, 0.9f};
inline constexpr engine::Color kTriggerCollider{1.0f, 0.78f, 0.25f, 0.9f};
inline constexpr engine::Color kNavigation{0.35f, 0.7f, 1.0f, 0.6f};
inline constexpr engine::Color kSafeArea{1.0f, 0.35f, 0.55f, 0.9f};
inline constexpr engine::Color kOverlay{1.0f, 0.85f, 0.3f, 1};
inline constexpr engine::Color kLabelShadow{0.0f, 0.0f, 0.0f, 0.55f};

}  // namespace heist::render::palette
