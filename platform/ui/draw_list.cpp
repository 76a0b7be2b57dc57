/*
 * Builds the frame's list of interface draw items in the Render phase. Build turns the collected
 * nodes into items, calls OnGUI on the live gui behaviours, and then appends the labels queued
 * through GuiLabel::Draw. All of it shares one DrawState per world, whose items are reused between
 * frames. Creating a canvas, a gui behaviour or a model, or drawing a label, registers the system
 * if needed.
 */
#include "platform/ui/draw_list.h"

#include <algorithm>
#include <climits>

#include "platform/game_object.h"
#include "platform/input.h"
#include "platform/ui/model_in_ui.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_walk.h"
#include "platform/world.h"

namespace engine {
namespace {

struct PendingLabel {
  Rect rect;  // gui coordinates (top-left, y down)
  std::string text;
  GuiStyle style;
};

// `used` counts the items filled so far in this build, while `items` may still hold more from the
// last frame until Build trims it.
struct DrawState {
  bool registered = false;
  int builtFrame = 0;
  std::vector<UiDrawItem> items;
  size_t used = 0;
  std::vector<detail::UiNode> nodes;
  std::vector<PendingLabel> labels;
  std::vector<GuiBehaviour*> guis;  // creation order
};
WorldStatic<DrawState> g_draw;

Color Multiply(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Clears what a reused item may carry over from another kind. Callers must set kind, rect, clip,
// color and sortingOrder themselves. The reference is good only until the next call, which may
// grow the vector.
UiDrawItem& NextItem(DrawState& s) {
  if (s.used == s.items.size()) s.items.emplace_back();
  UiDrawItem& item = s.items[s.used++];
  item.object.reset();
  item.clipped = false;
  item.sprite.clear();
  item.fillRect = {};
  item.text.clear();
  item.fillAmount = 1;
  item.fillOrigin = FillOrigin::Left;
  item.fontSize = 0;
  item.alignment = TextAnchor::UpperLeft;
  item.bestFit = false;
  item.minFontSize = item.maxFontSize = 0;
  item.displayFace = false;
  item.dropShadow = false;
  item.pixelsPerUnit = 0;
  item.pivot = {0, 0};
  return item;
}

// The widget whose disabled tint colours `g`: the nearest selectable at or above it that targets
// it (a selectable without a target tints the graphic on its own object).
const Selectable* TintingSelectable(const GameObject* go, const Graphic* g) {
  for (const Transform* t = go->transform(); t; t = t->parent())
    for (const auto& c : t->gameObject()->components()) {
      // Every selectable of the object, in the order added, without a list of them.
      const Selectable* sel = detail::ComponentCast<Selectable>::Of(c.get());
      if (!sel || !sel->isAlive()) continue;
      const Graphic* target = sel->targetGraphic.get();
      // A selectable without a target counts only on the starting object, so one higher up does
      // not tint its children by default.
      if (target == g || (!target && t == go->transform() && sel->gameObject()->GetComponent<Graphic>() == g))
        return sel;
    }
  return nullptr;
}

void AddWidget(DrawState& s, const detail::UiNode& n) {
  if (n.model) {
    UiDrawItem& item = NextItem(s);
    item.kind = UiDrawItem::Kind::Model;
    item.object = n.object;
    item.rect = n.rect;
    item.clipped = n.clipped;
    item.clip = n.clip;
    // White leaves the model's own colours alone; only the group's fade is passed on.
    item.color = Color(1, 1, 1, n.group.alpha);
    item.sortingOrder = n.sortingOrder;
    item.pixelsPerUnit = n.model->canvasUnitsPerUnit * n.frame.scale.x;
    item.pivot = n.frame.origin;
    return;
  }
  if (!n.drawSelf) return;
  const Graphic* g = n.graphic;
  Color color = g->color;
  // The tint multiplies the graphic's own colour, and only while the selectable is not
  // interactable.
  if (const Selectable* sel = TintingSelectable(n.object, g); sel && !sel->isInteractable())
    color = Multiply(color, sel->disabledColor);
  color.a *= n.group.alpha;
  if (const auto* image = dynamic_cast<const Image*>(g)) {
    UiDrawItem& item = NextItem(s);
    item.kind = UiDrawItem::Kind::Image;
    item.sprite = image->sprite;
    item.fillRect = n.rect;
    if (image->type == ImageType::Filled) {
      item.fillAmount = image->fillAmount();
      item.fillOrigin = image->fillOrigin;
      // `rect` keeps the full size and only fillRect shrinks. A width of 200 filled to 0.25 gives
      // 50, and with a Right origin x moves to xMax - 50 so that the right edge stays put.
      item.fillRect.width = n.rect.width * item.fillAmount;
      if (image->fillOrigin == FillOrigin::Right) item.fillRect.x = n.rect.xMax() - item.fillRect.width;
    }
    item.object = n.object;
    item.rect = n.rect;
    item.clipped = n.clipped;
    item.clip = n.clip;
    item.color = color;
    item.sortingOrder = n.sortingOrder;
  } else if (const auto* text = dynamic_cast<const Text*>(g)) {
    UiDrawItem& item = NextItem(s);
    item.kind = UiDrawItem::Kind::Text;
    item.text = text->text;
    // Font sizes are in canvas units, so all three are multiplied by the frame's scale to match
    // the pixel rectangle.
    const float pixels = n.frame.scale.y;
    item.fontSize = static_cast<float>(text->fontSize) * pixels;
    item.alignment = text->alignment;
    item.bestFit = text->bestFit;
    item.displayFace = text->displayFace;
    item.dropShadow = text->dropShadow;
    item.minFontSize = static_cast<float>(text->minSize) * pixels;
    item.maxFontSize = static_cast<float>(text->maxSize) * pixels;
    item.object = n.object;
    item.rect = n.rect;
    item.clipped = n.clipped;
    item.clip = n.clip;
    item.color = color;
    item.sortingOrder = n.sortingOrder;
  }
}

// The order matters: widgets come first, then OnGUI, which may queue labels, and only then are the
// labels turned into items.
void Build() {
  DrawState& s = g_draw.get();
  s.used = 0;
  detail::CollectUi(s.nodes);
  for (const detail::UiNode& n : s.nodes) AddWidget(s, n);

  // OnGUI may create or destroy behaviours: walk a copy.
  const std::vector<GuiBehaviour*> guis = s.guis;
  for (GuiBehaviour* gui : guis) {
    // An earlier OnGUI may have destroyed this behaviour, so the pointer is looked up in the live
    // list before it is used. Behaviours created during the walk are not in the copy and wait for
    // the next build.
    if (std::find(g_draw->guis.begin(), g_draw->guis.end(), gui) == g_draw->guis.end()) continue;
    if (gui->isAlive() && gui->isActiveAndEnabled()) gui->OnGUI();
  }
  const float screenH = static_cast<float>(Screen::height());
  for (const PendingLabel& label : s.labels) {
    UiDrawItem& item = NextItem(s);
    item.kind = UiDrawItem::Kind::Label;
    // Flips from y down to y up: on a screen 1000 high, a label at y 100 with height 50 gets y
    // 850.
    item.rect = Rect(label.rect.x, screenH - label.rect.y - label.rect.height, label.rect.width, label.rect.height);
    // A label whose rectangle has neither width nor height is left unclipped, as clipping to it
    // would hide the text.
    item.clipped = label.rect.width > 0 || label.rect.height > 0;
    item.clip = item.rect;
    item.color = label.style.textColor;
    item.sortingOrder = INT_MAX;
    item.text = label.text;
    item.fontSize = static_cast<float>(label.style.fontSize);
    item.alignment = label.style.alignment;
  }
  // Labels last for one build, so a caller has to draw them again every frame.
  s.labels.clear();
  // Items are reused frame to frame (their strings keep their buffers); only a shrinking list frees.
  s.items.resize(s.used);
  s.builtFrame = World::Current().timeState().frameCount;
}

}  // namespace

// The reference is to the list itself, which the next Build overwrites.
const std::vector<UiDrawItem>& UiDrawList::Items() { return g_draw->items; }

int UiDrawList::builtFrame() { return g_draw->builtFrame; }

void UiDrawList::EnsureSystem() {
  DrawState& s = g_draw.get();
  // The flag keeps Build from being added to the Render phase more than once, however many objects
  // ask.
  if (s.registered) return;
  s.registered = true;
  World::Current().AddSystem(FramePhase::Render, Build);
}

void GuiLabel::Draw(const Rect& guiRect, const std::string& text, const GuiStyle& style) {
  UiDrawList::EnsureSystem();
  g_draw->labels.push_back({guiRect, text, style});
}

GuiBehaviour::GuiBehaviour() {
  UiDrawList::EnsureSystem();
  g_draw->guis.push_back(this);
}

// Build's lookup depends on this removal to recognise behaviours that are gone.
GuiBehaviour::~GuiBehaviour() { std::erase(g_draw->guis, this); }

ModelInUi::ModelInUi() { UiDrawList::EnsureSystem(); }

void ModelInUi::Awake() { RectTransform::Of(gameObject()); }

// Sets the object and then its descendants, depth first; a null object is ignored.
void SetLayerRecursively(GameObject* go, int layer) {
  if (!go) return;
  go->SetLayer(layer);
  for (Transform* child : go->transform()->children()) SetLayerRecursively(child->gameObject(), layer);
}

}  // namespace engine
