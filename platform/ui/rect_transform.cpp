/*
 * Computes layout on demand by recursing up to a root canvas or the screen, then applying the
 * anchor rule on the way back down. Each frame carries an origin and a scale to pixels, so
 * children need only their parent's frame. The safe-area behaviour feeds the same rule by writing
 * anchors as screen fractions.
 */
#include "platform/ui/rect_transform.h"

#include <algorithm>

#include "platform/game_object.h"
#include "platform/input.h"
#include "platform/ui/canvas.h"

namespace engine {

Rect RectFrame::ScreenRect() const {
  // A negative scale swaps the corners, hence the min and max: origin 100, scale -1 and local
  // -20..30 map to 120 and 70, giving x 70 and width 50.
  const Vector2 a = ToScreen(local.min());
  const Vector2 b = ToScreen(local.max());
  return Rect::MinMax(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
}

RectTransform* RectTransform::Of(GameObject* go) {
  if (!go) return nullptr;
  if (auto* rt = go->GetComponent<RectTransform>()) return rt;
  return go->AddComponent<RectTransform>();
}

void RectTransform::SetOffsets(const Vector2& min, const Vector2& max) {
  sizeDelta = max - min;
  // Inverse of offsetMin(): on one axis, offsets 10 and 110 with pivot 0.5 give sizeDelta 100 and
  // anchoredPosition 60.
  anchoredPosition = min + sizeDelta * pivot;
}

void RectTransform::Stretch() {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  sizeDelta = {0, 0};
  anchoredPosition = {0, 0};
}

Rect RectTransform::rect() const { return GetFrame().local; }

RectTransform* RectTransform::parentRect() const {
  for (Transform* t = transform()->parent(); t; t = t->parent())
    if (auto* rt = t->gameObject()->GetComponent<RectTransform>()) return rt;
  return nullptr;
}

RectFrame RectTransform::ScreenFrame() {
  RectFrame f;
  f.local = Rect(0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
  return f;
}

RectFrame RectTransform::GetFrame() const {
  if (const Canvas* c = GetComponent<Canvas>(); c && c->isRootCanvas()) return c->RootFrame();
  const RectTransform* p = parentRect();
  return ChildFrame(p ? p->GetFrame() : ScreenFrame(), *this);
}

// On one axis, a parent spanning -400..400 with anchors 0 and 1, sizeDelta -40 and pivot 0.5 gives
// size 760, anchor point 0 and local -380..380.
RectFrame RectTransform::ChildFrame(const RectFrame& parent, const RectTransform& child) {
  const Vector2 parentSize = parent.local.size();
  const Vector2 span = child.anchorMax - child.anchorMin;
  const Vector2 size = parentSize * span + child.sizeDelta;
  const Vector2 anchorPoint = parent.local.min() + parentSize * (child.anchorMin + span * child.pivot);
  const Vector3 s = child.transform()->localScale();
  RectFrame f;
  f.origin = parent.ToScreen(anchorPoint + child.anchoredPosition);
  f.scale = parent.scale * Vector2(s.x, s.y);
  f.local = Rect(-child.pivot.x * size.x, -child.pivot.y * size.y, size.x, size.y);
  return f;
}

void SafeArea::Update() {
  if (Screen::safeArea() != applied_ || Screen::width() != screenW_ || Screen::height() != screenH_) Apply();
}

void SafeArea::Apply() {
  RectTransform* rt = RectTransform::Of(gameObject());
  const Rect area = Screen::safeArea();
  screenW_ = Screen::width();
  screenH_ = Screen::height();
  applied_ = area;
  // The values are already recorded, so Update waits for another change before retrying; the
  // anchors stay as they were and no division by zero occurs.
  if (screenW_ <= 0 || screenH_ <= 0) return;
  const Vector2 screen(static_cast<float>(screenW_), static_cast<float>(screenH_));
  rt->anchorMin = area.min() / screen;
  rt->anchorMax = area.max() / screen;
  rt->sizeDelta = {0, 0};
  rt->anchoredPosition = {0, 0};
}

}  // namespace engine
