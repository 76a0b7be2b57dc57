#pragma once
// The one walk over every visible widget, shared by the draw list and the pointer ray.
#include <vector>

#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

namespace engine {

class Graphic;
class ModelInUi;

namespace detail {

/// A widget (a graphic or a model holder) that is drawn this frame, with its inherited state.
struct UiNode {
  GameObject* object = nullptr;
  Graphic* graphic = nullptr;  // null for a model holder
  ModelInUi* model = nullptr;
  RectFrame frame;
  Rect rect;  // screen pixels
  bool clipped = false;
  Rect clip;
  CanvasGroup::State group;
  int sortingOrder = 0;
  bool drawSelf = true;  // false for a Mask's hidden graphic (it still catches the pointer)
};

/// Fills `out` with every widget under an enabled canvas, in drawing order: by sorting order,
/// then hierarchy order. Pointers are valid until the hierarchy changes. Walks the canvases'
/// trees only, not the rest of the scene.
void CollectUi(std::vector<UiNode>& out);

/// Every canvas of the world, kept by the canvas itself for CollectUi.
void RegisterCanvas(Canvas* canvas);
void UnregisterCanvas(Canvas* canvas);

}  // namespace detail
}  // namespace engine
