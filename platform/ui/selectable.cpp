/*
 * Keeps the list of woken selectables and turns clicks into button and toggle events. Taps and
 * scripted presses share Press, which refuses when the widget or a canvas group above it is not
 * interactable.
 */
#include "platform/ui/selectable.h"

#include "platform/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/world.h"

namespace engine {

namespace {
WorldStatic<std::vector<Selectable*>> g_selectables;
}  // namespace

const std::vector<Selectable*>& detail::AwakeSelectables() { return *g_selectables; }

void Selectable::Awake() {
  g_selectables->push_back(this);
  // A graphic assigned before waking is kept.
  if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnDestroy() { std::erase(*g_selectables, this); }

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
  // State and check mark are updated before the event, so listeners see the new value, and setting
  // that same value again from one stops at the guard above.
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
