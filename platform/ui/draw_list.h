#pragma once
// What the interface looks like this frame, for a renderer that knows nothing of widget internals,
// and the immediate-mode label.
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect.h"

namespace engine {

/// One thing to draw. Rectangles are screen pixels, y up from the bottom-left corner.
struct UiDrawItem {
  enum class Kind { Image, Text, Label, Model };
  Kind kind = Kind::Image;
  /// The widget's object (null for labels); the renderer reads a Model's layer-5 descendants.
  Ref<GameObject> object;
  Rect rect;
  /// Clip to `clip` when set (masks above the widget).
  bool clipped = false;
  Rect clip;
  /// Tint with interaction-group alpha and the disabled tint applied.
  Color color = Color::White();
  int sortingOrder = 0;

  // Images: the sprite by name (empty: plain colour); `fillRect` is the part that shows, and
  // `fillAmount`/`fillOrigin` say which share of the sprite it is.
  std::string sprite;
  Rect fillRect;
  float fillAmount = 1;
  FillOrigin fillOrigin = FillOrigin::Left;

  // Texts and labels: font size in pixels (0 for a label: the renderer's default size); best fit
  // sizes are pixels too. A label with a zero-size rect is drawn unclipped from its corner.
  std::string text;
  float fontSize = 0;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool bestFit = false;
  float minFontSize = 0, maxFontSize = 0;
  bool displayFace = false;
  bool dropShadow = false;

  // Models: screen pixels per world unit at the holder's rectangle, whose pivot is the model's origin.
  float pixelsPerUnit = 0;
  Vector2 pivot{0, 0};
};

/// The draw list, rebuilt in every frame's Render phase and valid until the next one: widgets in
/// drawing order (sortingOrder, then hierarchy order), then the labels of the frame on top.
class UiDrawList {
 public:
  static const std::vector<UiDrawItem>& Items();
  /// The frame count at which it was last built (0 = never).
  static int builtFrame();
  /// Makes sure the world builds the list each frame (canvases and labels call it).
  static void EnsureSystem();
};

/// The style of an immediate-mode label.
struct GuiStyle {
  int fontSize = 0;  // pixels; 0 = the renderer's default
  Color textColor = Color::White();
  TextAnchor alignment = TextAnchor::UpperLeft;
};

/// Immediate-mode text: drawn for the current frame only. Call from OnGUI (or anywhere in a frame
/// before the Render phase); the labels land at the end of that frame's draw list.
class GuiLabel {
 public:
  /// `guiRect` is in pixels from the screen's top-left corner, y down, as immediate-mode drawing
  /// measures; a zero width and height draw the text unclipped from that point.
  static void Draw(const Rect& guiRect, const std::string& text, const GuiStyle& style = {});
};

/// A behaviour that draws labels: OnGUI runs once per frame in the Render phase while it is active
/// and enabled, in creation order.
class GuiBehaviour : public Behaviour {
 public:
  GuiBehaviour();
  ~GuiBehaviour() override;
  virtual void OnGUI() = 0;
};

}  // namespace engine
