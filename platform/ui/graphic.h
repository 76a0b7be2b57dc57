#pragma once
// Drawn widgets: images (with a horizontal fill) and texts.
#include <string>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/text_anchor.h"

namespace engine {

class Canvas;
class RectTransform;

/// Something a canvas draws over its RectTransform (added if missing when it wakes). Drawn only
/// while enabled, active, and under an enabled canvas. raycastTarget: the pointer ray can hit it.
class Graphic : public Behaviour {
 public:
  void Awake() override;

  Color color = Color::White();
  bool raycastTarget = true;

  RectTransform* rectTransform() const;
  /// The nearest canvas above (or on) this object, or null.
  Canvas* canvas() const;
};

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal };
enum class FillOrigin { Left, Right };

/// A sprite (by name; empty draws a plain colour) tinted by color. A Filled image shows only the
/// fillAmount share of its width, from fillOrigin; the whole rectangle still catches the pointer.
class Image final : public Graphic {
 public:
  std::string sprite;
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  FillOrigin fillOrigin = FillOrigin::Left;

  float fillAmount() const { return fillAmount_; }
  /// Clamped to 0..1, so a progress above 100 % shows a full bar.
  void SetFillAmount(float amount);

 private:
  float fillAmount_ = 1;
};

/// A line or block of text in one font. With bestFit the renderer picks the largest size from
/// minSize to maxSize that fits the rectangle; otherwise fontSize (canvas units).
class Text final : public Graphic {
 public:
  std::string text;
  int fontSize = 36;
  TextAnchor alignment = TextAnchor::MiddleCenter;
  bool bestFit = false;
  int minSize = 10;
  int maxSize = 72;
  /// Drawn in the game's display face (titles, big numbers) instead of the text face.
  bool displayFace = false;
  /// A dark copy under the glyphs, a little down and right: text that must read over the scene.
  bool dropShadow = false;
};

}  // namespace engine
