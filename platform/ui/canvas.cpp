/*
 * Works out which canvas is the root, how canvas units map to screen pixels, and how nested groups
 * combine. A canvas registers itself on construction and makes sure the draw system exists. Nested
 * canvases take their scale from the root's scaler.
 */
#include "platform/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/game_object.h"
#include "platform/input.h"
#include "platform/ui/draw_list.h"
#include "platform/ui/ui_walk.h"

namespace engine {

Canvas::Canvas() {
  UiDrawList::EnsureSystem();
  detail::RegisterCanvas(this);
}
Canvas::~Canvas() { detail::UnregisterCanvas(this); }

void Canvas::Awake() { RectTransform::Of(gameObject()); }

bool Canvas::isRootCanvas() const {
  for (Transform* t = transform()->parent(); t; t = t->parent())
    if (t->gameObject()->GetComponent<Canvas>()) return false;
  return true;
}

Canvas* Canvas::rootCanvas() const {
  const Canvas* top = this;
  for (Transform* t = transform()->parent(); t; t = t->parent())
    if (auto* c = t->gameObject()->GetComponent<Canvas>()) top = c;
  // The walk starts at `this`, which is const here; the cast restores the non-const pointer the
  // signature promises.
  return const_cast<Canvas*>(top);
}

float Canvas::scaleFactor() const {
  const Canvas* root = rootCanvas();
  const CanvasScaler* scaler = root->GetComponent<CanvasScaler>();
  if (!scaler || !scaler->enabled()) return 1;
  return scaler->ComputeScaleFactor(Screen::width(), Screen::height());
}

RectFrame Canvas::RootFrame() const {
  const float s = scaleFactor();
  const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  RectFrame f;
  // The origin is in pixels, the local rectangle in canvas units. A 1080 by 1920 screen at scale 2
  // gives a 540 by 960 rectangle starting at (-270, -480).
  f.origin = {w * 0.5f, h * 0.5f};
  f.scale = {s, s};
  f.local = Rect(-w / s * 0.5f, -h / s * 0.5f, w / s, h / s);
  return f;
}

float CanvasScaler::ComputeScaleFactor(int screenWidth, int screenHeight) const {
  if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1;
  // Keeps zero and negative sizes away from the divisions and logarithms below.
  if (screenWidth <= 0 || screenHeight <= 0 || referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
  const float logW = std::log2(static_cast<float>(screenWidth) / referenceResolution.x);
  const float logH = std::log2(static_cast<float>(screenHeight) / referenceResolution.y);
  if (screenMatchMode == ScreenMatchMode::Expand) return std::exp2(std::min(logW, logH));
  const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  // With width ratio 2, height ratio 1 and match 0.5, the logs 1 and 0 blend to 0.5, a factor of
  // about 1.41.
  return std::exp2(logW + (logH - logW) * match);
}

CanvasGroup::State CanvasGroup::Apply(const State& inherited) const {
  if (!enabled()) return inherited;
  if (ignoreParentGroups) return {alpha, interactable, blocksRaycasts};
  return {inherited.alpha * alpha, inherited.interactable && interactable, inherited.blocksRaycasts && blocksRaycasts};
}

CanvasGroup::State CanvasGroup::Resolve(const GameObject* go) {
  // Collect from the object upwards, stopping at a group that ignores its parents, then combine
  // from the top down.
  State s;
  // Nearest group first. The walk stops at 64 enabled groups, which keeps the writes inside the
  // array; a null `go` leaves the default state.
  const CanvasGroup* chain[64];
  int n = 0;
  for (const Transform* t = go ? go->transform() : nullptr; t && n < 64; t = t->parent()) {
    const CanvasGroup* g = t->gameObject()->GetComponent<CanvasGroup>();
    if (!g || !g->enabled()) continue;
    chain[n++] = g;
    if (g->ignoreParentGroups) break;
  }
  for (int i = n - 1; i >= 0; --i) s = chain[i]->Apply(s);
  return s;
}

}  // namespace engine
