#pragma once
// Canvases (the roots of interface drawing), their scaler, interaction groups and clipping masks.
#include "platform/component.h"
#include "platform/math.h"
#include "platform/ui/rect_transform.h"

namespace engine {

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

/// The root of a tree of widgets. Disabling the component hides and silences its whole subtree,
/// nested canvases included. Root canvases (no canvas above) are drawn by sortingOrder, then in
/// hierarchy order; a nested canvas shares its parent's order unless overrideSorting is set.
/// Every render mode is laid out over the screen; the mode is kept for the renderer.
class Canvas final : public Behaviour {
 public:
  Canvas();
  ~Canvas() override;
  void Awake() override;

  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  int sortingOrder = 0;
  bool overrideSorting = false;

  /// True when no canvas sits above this one.
  bool isRootCanvas() const;
  /// The top-most canvas of this canvas's tree (itself for a root canvas).
  Canvas* rootCanvas() const;
  /// Canvas units to screen pixels: the CanvasScaler's factor on a root canvas, else the root's.
  float scaleFactor() const;
  /// A root canvas's frame: the whole screen, in canvas units, pivot in the middle.
  RectFrame RootFrame() const;
};

enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
/// How ScaleWithScreenSize fits the reference resolution to a screen of another shape: a blend of
/// the width and height ratios, or the whole reference kept on screen (Expand: the smaller ratio,
/// so a tablet gets room around a phone layout instead of losing its top and bottom).
enum class ScreenMatchMode { MatchWidthOrHeight, Expand };

/// Scales a root canvas so that a layout made for referenceResolution fits the real screen.
/// With ScaleWithScreenSize the factor blends, in log space, width ratio (match 0) and height
/// ratio (match 1): 2 ^ lerp(log2(w / refW), log2(h / refH), match).
class CanvasScaler final : public Component {
 public:
  ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
  Vector2 referenceResolution{1080, 1920};
  float matchWidthOrHeight = 0;
  ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  /// The factor for ConstantPixelSize.
  float scaleFactor = 1;

  float ComputeScaleFactor(int screenWidth, int screenHeight) const;
};

/// Fades and silences a subtree. Values multiply (alpha) or combine (the flags) with the groups
/// above, unless ignoreParentGroups. A non-interactable group leaves its buttons unclickable but
/// still catching the pointer; a group that does not block raycasts lets the pointer through.
/// A disabled component has no effect.
class CanvasGroup final : public Component {
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  struct State {
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
  };
  /// The combined effect of every group on `go` and above it.
  static State Resolve(const GameObject* go);
  /// Combines this group (if enabled) into the state inherited from above.
  State Apply(const State& inherited) const;
};

/// Clips the object's descendants to its rectangle (drawing and the pointer ray). A Mask's own
/// graphic draws only when showMaskGraphic; a RectMask has no graphic of its own to hide.
/// Disabled masks clip nothing.
class Mask final : public Component {
 public:
  bool showMaskGraphic = true;
};
class RectMask final : public Component {};

}  // namespace engine
