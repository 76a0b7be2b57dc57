#pragma once
// The renderer's own colours: the light of a scene that brings none, the debug views, and the
// service overlays (ads, the rate dialog, the leaderboard), which match the game's own screens.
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
// Service overlays: the game's panel, button and text colours, a darker full-screen ad and a dim
// veil behind the dialogs.
inline constexpr engine::Color kAdBackdrop{0.03f, 0.035f, 0.06f, 0.97f};
inline constexpr engine::Color kDialogVeil{0.0f, 0.0f, 0.0f, 0.62f};
inline constexpr engine::Color kCard{0.09f, 0.1f, 0.16f, 0.98f};
inline constexpr engine::Color kCardInset{0.16f, 0.18f, 0.26f, 1};
inline constexpr engine::Color kButton{0.98f, 0.76f, 0.12f, 1};
inline constexpr engine::Color kButtonAlt{0.3f, 0.34f, 0.46f, 1};
inline constexpr engine::Color kReward{0.2f, 0.78f, 0.35f, 1};
inline constexpr engine::Color kText{1, 1, 1, 1};
inline constexpr engine::Color kMutedText{0.7f, 0.74f, 0.84f, 1};
inline constexpr engine::Color kDarkText{0.12f, 0.1f, 0.08f, 1};
inline constexpr engine::Color kGold{1, 0.84f, 0.2f, 1};

}  // namespace heist::render::palette
