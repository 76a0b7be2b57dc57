#pragma once
// 3-D models shown inside screens (shop skins, the bag to win, the chest prize).
#include "platform/component.h"

namespace engine {

/// The render layer of models drawn by the interface camera over the widgets.
constexpr int kUiModelLayer = 5;

/// Marks a holder widget whose descendants on kUiModelLayer are drawn inside the interface at the
/// holder's rectangle: the model's origin at the rectangle's pivot, canvasUnitsPerUnit canvas units
/// per world unit. Shown only while the holder is drawn (active, under an enabled canvas).
class ModelInUi final : public Behaviour {
 public:
  ModelInUi();
  void Awake() override;
  float canvasUnitsPerUnit = 100;
  /// Scale the model to fill `fillShare` of the rectangle and centre it there, whatever its size
  /// (canvasUnitsPerUnit is then unused): its turning about the vertical axis keeps the size.
  bool fitToRect = false;
  float fillShare = 0.82f;
  /// Drawn as a dark shape without light (a locked item's silhouette).
  bool silhouette = false;
};

/// Puts `go` and all its descendants on `layer` (e.g. a model copy placed into a screen).
void SetLayerRecursively(GameObject* go, int layer);

}  // namespace engine
