/*
 * Gives each waking graphic a rectangle and makes sure the draw list gets built, with lookups for
 * its layout and canvas.
 */
#include "platform/ui/graphic.h"

#include <algorithm>

#include "platform/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/draw_list.h"
#include "platform/ui/rect_transform.h"

namespace engine {

void Graphic::Awake() {
  // Called for its side effect: it adds a missing RectTransform.
  RectTransform::Of(gameObject());
  UiDrawList::EnsureSystem();
}

RectTransform* Graphic::rectTransform() const { return RectTransform::Of(gameObject()); }

Canvas* Graphic::canvas() const { return gameObject()->GetComponentInParent<Canvas>(); }

void Image::SetFillAmount(float amount) { fillAmount_ = std::clamp(amount, 0.0f, 1.0f); }

}  // namespace engine
