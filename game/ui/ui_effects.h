#pragma once
// Small interface effects: pop-ins, pops on demand, shines sweeping over buttons, a number shown
// as text and an image that follows a boolean.
#include <string>
#include <vector>

#include "game/state/variables.h"
#include "platform/component.h"
#include "platform/math.h"
#include "platform/ui/ui.h"

/// Pops in whenever enabled: scale 0, a delay, growth to `_scale`, settling to 1.
class UI_ScaleOnEnable : public engine::Behaviour {
 public:
  float delayTimer = 0;
  float _scale = 1.2f;
  float _upTimer = 0.16f;
  float _downTimer = 0.08f;
  engine::Ref<engine::Transform> selfTransform;

  void Awake() override { selfTransform = transform(); }
  void OnEnable() override;
  void OnDisable() override { StopAllRoutines(); }

 private:
  engine::Routine ScaleRoutine();
};

/// A pop on demand (for editor-bound events): 0 → 1.2 × the creation scale in 0.15 s, back in 0.1 s.
class ManualAnim_PopOnEnable : public engine::Behaviour {
 public:
  engine::RoutineHandle currRoutine;
  engine::Ref<engine::Transform> selfTransform;
  engine::Vector3 initScale{1, 1, 1};

  void Awake() override;
  void CallScaleUpRoutine();

 private:
  engine::Routine PopRoutine();
};

/// A shine image on a button; clips itself to the button and sweeps across it.
class UI_Shine : public engine::Behaviour {
 public:
  float ampX = 0;

  /// Adds the clipping mask to the parent and takes 1.5 × the parent's width as the amplitude.
  void Awake() override { Measure(); }
  /// The amplitude, measured first if this shine has not woken yet: a group built together with
  /// its shines may start before they wake.
  float GetAmplitude() {
    if (!measured_) Measure();
    return ampX;
  }

 private:
  void Measure();
  bool measured_ = false;
};

/// A group of shines. On a standard screen the screen drives it; elsewhere it runs while enabled.
class UI_ShineParent : public engine::Behaviour {
 public:
  bool onEnable = false;
  std::vector<engine::Ref<UI_Shine>> selfShines;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  void StartShine();
  void StopShine();
  /// Loops forever: at −ampX, 1 s, sweep to +ampX in 0.75 s, 1 s, again.
  engine::Routine Shine(engine::Ref<engine::Transform> _obj, float ampX);
};

/// Shows a number, optionally through a format whose "{0}" stands for it.
class UICompo_IntToText : public engine::Behaviour {
 public:
  engine::Ref<engine::Text> textToAdapt;
  std::string baseText;
  int32_t additionnalNumber = 0;

  void AdaptText(int _number);
};

/// Shows one of two pictures by a shared boolean.
class UICompo_SwapImage : public engine::Behaviour {
 public:
  Variable_Bool* varToListen = nullptr;
  std::string imageOnTrue, imageOnFalse;
  engine::Ref<engine::Image> selfImage;

  void SwapImage();
};
