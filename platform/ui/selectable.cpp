#include "platform/ui/selectable.h"

#include "platform/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"

namespace engine {

void Selectable::Awake() {
  if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

bool Selectable::isInteractable() const {
  return interactable && isAlive() && isActiveAndEnabled() && CanvasGroup::Resolve(gameObject()).interactable;
}

bool Button::Press() {
  if (!isInteractable()) return false;
  onClick.Invoke();
  return true;
}

void Toggle::SetIsOn(bool value) {
  if (value == isOn_) return;
  isOn_ = value;
  UpdateGraphic();
  onValueChanged.Invoke(isOn_);
}

void Toggle::SetIsOnWithoutNotify(bool value) {
  isOn_ = value;
  UpdateGraphic();
}

bool Toggle::Press() {
  if (!isInteractable()) return false;
  SetIsOn(!isOn_);
  return true;
}

void Toggle::UpdateGraphic() {
  if (graphic) graphic->SetEnabled(isOn_);
}

}  // namespace engine
