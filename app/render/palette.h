#pragma once
// The game's one palette: the light of a scene, the colours the models are painted with (the
// model scripts in tools/art read this file), the debug views, and the service overlays (ads,
// the rate dialog, the leaderboard), which match the game's own screens. docs/art.md says why.
#include "platform/math.h"

namespace heist::render::palette {

// Warm sun from above and in front, a cool sky and a darker warm ground bounce.
inline constexpr engine::Color kSun{1.0f, 0.95f, 0.86f, 1};
inline constexpr engine::Color kSky{0.62f, 0.68f, 0.78f, 1};
inline constexpr engine::Color kGround{0.34f, 0.30f, 0.28f, 1};
inline constexpr engine::Color kDefaultSurface{0.8f, 0.8f, 0.8f, 1};
// Soft contact shadows under characters and objects.
inline constexpr engine::Color kBlobShadow{0.05f, 0.04f, 0.12f, 0.34f};

// Model paints: saturated hues for what the player must find (loot, the thief, the police),
// softer ones for furniture and the surroundings. Names are read by tools/art/lowpoly.py.
inline constexpr engine::Color kSkinLight{1.0f, 0.82f, 0.66f, 1};
inline constexpr engine::Color kSkinMid{0.86f, 0.6f, 0.42f, 1};
inline constexpr engine::Color kSkinDark{0.55f, 0.36f, 0.24f, 1};
inline constexpr engine::Color kHair{0.28f, 0.17f, 0.1f, 1};
inline constexpr engine::Color kInk{0.1f, 0.1f, 0.14f, 1};
inline constexpr engine::Color kCharcoal{0.2f, 0.21f, 0.26f, 1};
inline constexpr engine::Color kStone{0.56f, 0.58f, 0.64f, 1};
inline constexpr engine::Color kSilver{0.8f, 0.83f, 0.88f, 1};
inline constexpr engine::Color kSnow{0.97f, 0.97f, 0.98f, 1};
inline constexpr engine::Color kCream{0.98f, 0.92f, 0.78f, 1};
inline constexpr engine::Color kRed{0.93f, 0.2f, 0.24f, 1};
inline constexpr engine::Color kCoral{1.0f, 0.45f, 0.38f, 1};
inline constexpr engine::Color kOrange{1.0f, 0.56f, 0.12f, 1};
inline constexpr engine::Color kYellow{1.0f, 0.84f, 0.18f, 1};
inline constexpr engine::Color kLime{0.62f, 0.88f, 0.22f, 1};
inline constexpr engine::Color kGreen{0.22f, 0.74f, 0.36f, 1};
inline constexpr engine::Color kMint{0.45f, 0.9f, 0.72f, 1};
inline constexpr engine::Color kTeal{0.1f, 0.68f, 0.74f, 1};
inline constexpr engine::Color kSkyBlue{0.38f, 0.72f, 1.0f, 1};
inline constexpr engine::Color kBlue{0.2f, 0.42f, 0.92f, 1};
inline constexpr engine::Color kNavy{0.12f, 0.18f, 0.46f, 1};
inline constexpr engine::Color kPurple{0.56f, 0.3f, 0.86f, 1};
inline constexpr engine::Color kPink{1.0f, 0.5f, 0.72f, 1};
inline constexpr engine::Color kMagenta{0.88f, 0.18f, 0.6f, 1};
inline constexpr engine::Color kTan{0.84f, 0.66f, 0.44f, 1};
inline constexpr engine::Color kCardboard{0.78f, 0.58f, 0.34f, 1};
inline constexpr engine::Color kWood{0.72f, 0.48f, 0.28f, 1};
inline constexpr engine::Color kDarkWood{0.42f, 0.26f, 0.16f, 1};
inline constexpr engine::Color kLeather{0.55f, 0.3f, 0.16f, 1};
inline constexpr engine::Color kLeaf{0.3f, 0.72f, 0.3f, 1};
inline constexpr engine::Color kLeafDark{0.16f, 0.52f, 0.26f, 1};
inline constexpr engine::Color kBark{0.45f, 0.3f, 0.2f, 1};
inline constexpr engine::Color kBrick{0.8f, 0.4f, 0.3f, 1};
inline constexpr engine::Color kRoof{0.85f, 0.34f, 0.26f, 1};
inline constexpr engine::Color kPlaster{0.98f, 0.9f, 0.76f, 1};
inline constexpr engine::Color kPaleBlue{0.72f, 0.84f, 0.96f, 1};
inline constexpr engine::Color kGlass{0.56f, 0.84f, 0.98f, 1};
inline constexpr engine::Color kScreen{0.1f, 0.14f, 0.24f, 1};
inline constexpr engine::Color kScreenGlow{0.3f, 0.75f, 1.0f, 1};
inline constexpr engine::Color kMetalGold{1.0f, 0.78f, 0.2f, 1};
inline constexpr engine::Color kCash{0.45f, 0.82f, 0.42f, 1};
inline constexpr engine::Color kDiamond{0.7f, 0.95f, 1.0f, 1};
inline constexpr engine::Color kRuby{0.95f, 0.1f, 0.32f, 1};
inline constexpr engine::Color kEmerald{0.1f, 0.85f, 0.5f, 1};
inline constexpr engine::Color kSapphire{0.2f, 0.35f, 1.0f, 1};
inline constexpr engine::Color kTyre{0.16f, 0.16f, 0.19f, 1};
inline constexpr engine::Color kPoliceBlue{0.14f, 0.26f, 0.72f, 1};
inline constexpr engine::Color kSirenRed{1.0f, 0.16f, 0.2f, 1};
inline constexpr engine::Color kSirenBlue{0.16f, 0.42f, 1.0f, 1};
inline constexpr engine::Color kLamp{1.0f, 0.94f, 0.62f, 1};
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
