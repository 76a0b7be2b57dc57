#include "platform/ui/ui_walk.h"

#include <algorithm>

#include "platform/game_object.h"
#include "platform/ui/graphic.h"
#include "platform/ui/model_in_ui.h"
#include "platform/world.h"

namespace engine::detail {
namespace {

struct WalkContext {
  bool inCanvas = false;
  RectFrame frame;
  bool clipped = false;
  Rect clip;
  CanvasGroup::State group;
  int sortingOrder = 0;
};

void Visit(const Transform* t, WalkContext ctx, std::vector<UiNode>& out) {
  GameObject* go = t->gameObject();
  if (!go->activeInHierarchy() || !go->IsAlive()) return;
  if (const auto* g = go->GetComponent<CanvasGroup>()) ctx.group = g->Apply(ctx.group);
  const RectTransform* rt = go->GetComponent<RectTransform>();
  if (const Canvas* canvas = go->GetComponent<Canvas>()) {
    if (!canvas->enabled()) return;  // hides the whole subtree, nested canvases too
    if (!ctx.inCanvas) {
      ctx.inCanvas = true;
      ctx.sortingOrder = canvas->sortingOrder;
      ctx.frame = canvas->RootFrame();
    } else {
      if (canvas->overrideSorting) ctx.sortingOrder = canvas->sortingOrder;
      if (rt) ctx.frame = RectTransform::ChildFrame(ctx.frame, *rt);
    }
  } else if (ctx.inCanvas && rt) {
    ctx.frame = RectTransform::ChildFrame(ctx.frame, *rt);
  }

  if (ctx.inCanvas) {
    const Rect rect = ctx.frame.ScreenRect();
    const Mask* mask = go->GetComponent<Mask>();
    if (mask && !mask->enabled()) mask = nullptr;
    const RectMask* rectMask = go->GetComponent<RectMask>();
    if (rectMask && !rectMask->enabled()) rectMask = nullptr;
    auto add = [&](Graphic* graphic, ModelInUi* model) {
      UiNode n;
      n.object = go;
      n.graphic = graphic;
      n.model = model;
      n.frame = ctx.frame;
      n.rect = rect;
      n.clipped = ctx.clipped;
      n.clip = ctx.clip;
      n.group = ctx.group;
      n.sortingOrder = ctx.sortingOrder;
      n.drawSelf = !(graphic && mask && !mask->showMaskGraphic);
      out.push_back(n);
    };
    if (Graphic* graphic = go->GetComponent<Graphic>(); graphic && graphic->enabled()) add(graphic, nullptr);
    if (ModelInUi* model = go->GetComponent<ModelInUi>(); model && model->enabled()) add(nullptr, model);
    if (mask || rectMask) {
      ctx.clip = ctx.clipped ? ctx.clip.Intersect(rect) : rect;
      ctx.clipped = true;
    }
  }
  for (const Transform* child : t->children()) Visit(child, ctx, out);
}

}  // namespace

void CollectUi(std::vector<UiNode>& out) {
  out.clear();
  for (const Transform* root : World::Current().roots()) Visit(root, WalkContext{}, out);
  auto bySort = [](const UiNode& a, const UiNode& b) { return a.sortingOrder < b.sortingOrder; };
  // Usually one sorting order: skip the sort (and its buffer).
  if (!std::is_sorted(out.begin(), out.end(), bySort)) std::stable_sort(out.begin(), out.end(), bySort);
}

}  // namespace engine::detail
