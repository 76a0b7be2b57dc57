#pragma once
// Widgets the pointer can press: buttons and toggles, on a shared base.
#include <vector>

#include "platform/component.h"
#include "platform/events.h"
#include "platform/math.h"

namespace engine {

class Graphic;

/// Something the event system can press and select. It reacts only while isInteractable(); a
/// non-interactable one still catches the pointer (nothing under it reacts either).
class Selectable : public Behaviour {
 public:
  void Awake() override;
  void OnDestroy() override;

  bool interactable = true;
  /// The graphic tinted with disabledColor while not interactable; defaults to one on this object.
  Ref<Graphic> targetGraphic;
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

  /// Interactable, active and enabled, and every interaction group above allows it.
  bool isInteractable() const;

  // Called by the event system.
  /// A press and a release on this widget (the caller checks IsInteractable).
  virtual void OnPointerClick() {}
  virtual void OnSelect() {}
  virtual void OnDeselect() {}
};

namespace detail {
/// Every selectable of the world that has woken and is not destroyed, in the order they woke:
/// finding a widget by name looks through these, not the whole scene.
const std::vector<Selectable*>& AwakeSelectables();
}  // namespace detail

/// Invokes onClick when clicked: pressed and released on this same button while interactable.
class Button final : public Selectable {
 public:
  BoundEvent<> onClick;

  /// A click from code or a script ("press a button by its name"): does what a tap does; returns
  /// whether the button was interactable and clicked.
  bool Press();
  void OnPointerClick() override { Press(); }
};

/// An on/off switch. A click flips it; onValueChanged reports every change of state made by a
/// click or SetIsOn, never one made by SetIsOnWithoutNotify. `graphic` (a check mark) is shown
/// exactly while on.
class Toggle final : public Selectable {
 public:
  void OnEnable() override { UpdateGraphic(); }

  BoundEvent<bool> onValueChanged;
  Ref<Graphic> graphic;

  bool isOn() const { return isOn_; }
  /// Changes the state; notifies only when it changed.
  void SetIsOn(bool value);
  void SetIsOnWithoutNotify(bool value);
  /// A click from code or a script: flips the state when interactable; returns whether it did.
  bool Press();
  void OnPointerClick() override { Press(); }

 private:
  void UpdateGraphic();
  bool isOn_ = false;
};

}  // namespace engine
