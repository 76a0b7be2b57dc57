#include "platform/ui/ui_walk.h"

#include <algorithm>

#include "platform/game_object.h"
#include "platform/ui/graphic.h"
#include "platform/ui/model_in_ui.h"
#include "platform/world.h"

namespace engine::detail {
namespace {

struct WalkState {
  std::vector<Canvas*> canvases;  // every canvas of the world, in creation order
  std::vector<Canvas*> starts;    // scratch: the canvases a walk starts from
};
WorldStatic<WalkState> g_walk;

// The chain from the root down to `t`, at most kMaxDepth deep; returns its length.
constexpr int kMaxDepth = 64;
int Chain(const Transform* t, const Transform* (&out)[kMaxDepth]) {
  int n = 0;
  for (const Transform* p = t; p; p = p->parent()) ++n;
  const int kept = std::min(n, kMaxDepth);
  int i = n;
  for (const Transform* p = t; p; p = p->parent())
    if (--i < kept) out[i] = p;
  return kept;
}

// Whether `a` comes before `b` in a depth-first walk of the hierarchy from the world's roots.
bool Before(const Transform* a, const Transform* b) {
  const Transform* ca[kMaxDepth];
  const Transform* cb[kMaxDepth];
  const int na = Chain(a, ca), nb = Chain(b, cb);
  int i = 0;
  while (i < na && i < nb && ca[i] == cb[i]) ++i;
  if (i == na || i == nb) return na < nb;  // an ancestor comes first
  if (i == 0) {
    for (const Transform* root : World::Current().roots()) {
      if (root == ca[0]) return true;
      if (root == cb[0]) return false;
    }
    return false;
  }
  return ca[i]->GetSiblingIndex() < cb[i]->GetSiblingIndex();
}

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
  if (!go->activeInHierarchy() || !go->isAlive()) return;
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

void RegisterCanvas(Canvas* canvas) { g_walk->canvases.push_back(canvas); }
void UnregisterCanvas(Canvas* canvas) { std::erase(g_walk->canvases, canvas); }

void CollectUi(std::vector<UiNode>& out) {
  out.clear();
  // Only the trees of the registered canvases are walked, each from its top-most canvas (one
  // with no canvas above it), in hierarchy order, with the groups above it applied.
  WalkState& s = g_walk.get();
  s.starts.clear();
  for (Canvas* canvas : s.canvases) {
    const GameObject* go = canvas->gameObject();
    if (!go->activeInHierarchy() || !go->isAlive() || !canvas->isAlive()) continue;
    bool top = true;
    for (const Transform* t = go->transform()->parent(); t && top; t = t->parent())
      top = t->gameObject()->isAlive() && !t->gameObject()->GetComponent<Canvas>();
    if (top) s.starts.push_back(canvas);
  }
  if (s.starts.size() > 1)
    std::sort(s.starts.begin(), s.starts.end(), [](const Canvas* a, const Canvas* b) {
      return Before(a->transform(), b->transform());
    });
  for (const Canvas* canvas : s.starts) {
    WalkContext ctx;
    const Transform* chain[kMaxDepth];
    const int n = Chain(canvas->transform(), chain);
    for (int i = 0; i + 1 < n; ++i)
      if (const auto* g = chain[i]->gameObject()->GetComponent<CanvasGroup>()) ctx.group = g->Apply(ctx.group);
    Visit(canvas->transform(), ctx, out);
  }
  auto bySort = [](const UiNode& a, const UiNode& b) { return a.sortingOrder < b.sortingOrder; };
  // Usually one sorting order: skip the sort (and its buffer).
  if (!std::is_sorted(out.begin(), out.end(), bySort)) std::stable_sort(out.begin(), out.end(), bySort);
}

}  // namespace engine::detail
