#pragma once
// The pointer ray against widgets, clicks and selection.
#include <vector>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/ui/rect.h"

namespace engine {

class Graphic;
class Selectable;

struct RaycastResult {
  GameObject* gameObject = nullptr;  // valid for the current frame
  Graphic* graphic = nullptr;
  int sortingOrder = 0;
  Rect screenRect;
};

/// Routes pointer presses to widgets. At the start of every frame (after input is applied) it
/// casts each touch that began or ended against the widgets, topmost first: by canvas sorting
/// order, then hierarchy order (later siblings on top). The widget that handles a hit is the
/// nearest enabled Selectable at or above the hit object; a press and a release handled by the
/// same interactable widget are a click. A press also selects its widget (or clears the
/// selection); the selected input field receives the keyboard. The first enabled event system
/// is `current`.
class EventSystem final : public Behaviour {
 public:
  EventSystem();
  ~EventSystem() override;
  void OnEnable() override;
  void OnDisable() override;

  static EventSystem* current();

  /// Every widget under the point (pixels, y up), topmost first. Skipped: graphics that are not
  /// raycast targets, under a disabled canvas, in a group that does not block raycasts, or clipped
  /// away by a mask at that point. `results` is cleared first.
  void RaycastAll(const Vector2& screenPosition, std::vector<RaycastResult>& results) const;
  /// True when the point hits at least one widget.
  bool IsPointerOverUIObject(const Vector2& screenPosition) const;
  /// True when pointer 0 (mouse or first touch) is over a widget now.
  bool isPointerOverGameObject() const;

  GameObject* currentSelectedGameObject() const;
  /// Selects a widget (null clears), sending OnDeselect/OnSelect when it changes.
  void SetSelectedGameObject(GameObject* go);

  /// The widget that would handle a hit on `hit`, or null.
  static Selectable* FindHandler(GameObject* hit);

 private:
  void Process();
  struct Press {
    int fingerId;
    Ref<Selectable> target;
  };
  std::vector<Press> presses_;
  Ref<Selectable> selected_;
  mutable std::vector<RaycastResult> hits_;
  int systemId_ = 0;
};

}  // namespace engine
