#pragma once
// Anchored rectangles: where a widget sits inside its parent's rectangle.
#include "platform/component.h"
#include "platform/math.h"
#include "platform/ui/rect.h"

namespace engine {

class GameObject;

/// Maps a rectangle's own units to screen pixels: screen = origin + scale * local, where local
/// coordinates are measured from the rectangle's pivot.
struct RectFrame {
  Vector2 origin{0, 0};
  Vector2 scale{1, 1};
  Rect local;  // the rectangle in its own units, relative to the pivot

  Vector2 ToScreen(const Vector2& localPoint) const { return origin + scale * localPoint; }
  Rect ScreenRect() const;
};

/// The layout of a widget, a component beside the object's Transform. Its size and place come
/// from the parent rectangle (the nearest ancestor with a RectTransform, or the canvas, or the
/// screen): size = parent size × (anchorMax − anchorMin) + sizeDelta; the pivot sits at the anchor
/// point lerp(anchorMin, anchorMax, pivot) plus anchoredPosition. The Transform's localScale (x, y)
/// scales the rectangle about its pivot, children included; the Transform's position is not used.
/// On a root canvas the rectangle is driven by the canvas: the whole screen in canvas units.
class RectTransform final : public Component {
 public:
  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};
  Vector2 anchoredPosition{0, 0};
  Vector2 sizeDelta{100, 100};

  /// The object's RectTransform, added if it has none.
  static RectTransform* Of(GameObject* go);

  /// Lower-left and upper-right corners relative to the anchor corners.
  Vector2 offsetMin() const { return anchoredPosition - sizeDelta * pivot; }
  Vector2 offsetMax() const { return anchoredPosition + sizeDelta * (Vector2(1, 1) - pivot); }
  void SetOffsets(const Vector2& min, const Vector2& max);
  /// Anchors spanning the parent with zero offsets.
  void Stretch();

  /// The rectangle in its own units, relative to the pivot (x = −pivot.x × width).
  Rect rect() const;
  /// The rectangle's frame, computed from the parents now (no caching: valid until the next change).
  RectFrame GetFrame() const;
  /// The rectangle in screen pixels (y up from the bottom-left corner).
  Rect GetScreenRect() const { return GetFrame().ScreenRect(); }

  /// The frame of a child given its parent's frame (the layout rule above).
  static RectFrame ChildFrame(const RectFrame& parent, const RectTransform& child);
  /// The whole screen in pixels: the parent of a rectangle with no canvas above it.
  static RectFrame ScreenFrame();
  /// The nearest RectTransform strictly above this one, or null.
  RectTransform* parentRect() const;
};

/// Fits its RectTransform to the screen's safe area (the parent should span the whole screen, as a
/// root canvas does). Applied when enabled and again whenever the screen or safe area changes.
class SafeArea final : public Behaviour {
 public:
  void OnEnable() override { Apply(); }
  void Update() override;
  void Apply();

 private:
  Rect applied_{-1, -1, -1, -1};
  int screenW_ = 0, screenH_ = 0;
};

}  // namespace engine
