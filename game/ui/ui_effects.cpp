/*
 * Small interface effects driven frame by frame: scale pops, a shine sweeping across buttons, and
 * helpers that put a number into a text or swap a sprite. The timed effects are routines that add
 * up frame time and turn it into a ratio from 0 to 1, then wait for the next frame. The shine
 * parent runs the routines of all its shines, so stopping its routines stops them together.
 */
#include "game/ui/ui_effects.h"

#include <algorithm>

#include "game/ui/ui_sub_canvas.h"
#include "platform/frame_loop.h"
#include "platform/game_object.h"

namespace {

// The cap makes a late frame land on the end value: 0.16 s of 0.15 s gives 1, not 1.07. A duration
// of zero counts as finished.
float Ratio(float _elapsed, float _duration) { return _duration > 0 ? std::min(_elapsed / _duration, 1.0f) : 1.0f; }

}  // namespace

// --- UI_ScaleOnEnable ---

void UI_ScaleOnEnable::OnEnable() { StartRoutine(ScaleRoutine()); }

engine::Routine UI_ScaleOnEnable::ScaleRoutine() {
  engine::Transform* t = transform();
  // Hidden before the delay, so the element does not show at full size while it waits.
  t->SetLocalScale({0, 0, 0});
  if (delayTimer > 0) co_await engine::WaitSeconds{delayTimer};
  for (float e = 0; e < _upTimer; co_await engine::NextFrame{}) {
    e += engine::Time::deltaTime();
    t->SetLocalScale(engine::Vector3(_scale * Ratio(e, _upTimer)));
  }
  // Eases from _scale to 1: with _scale 1.2, halfway gives 1.2 - 0.2 * 0.5 = 1.1.
  for (float e = 0; e < _downTimer; co_await engine::NextFrame{}) {
    e += engine::Time::deltaTime();
    t->SetLocalScale(engine::Vector3(_scale + (1 - _scale) * Ratio(e, _downTimer)));
  }
  t->SetLocalScale({1, 1, 1});
}

// --- ManualAnim_PopOnEnable ---

void ManualAnim_PopOnEnable::Awake() {
  selfTransform = transform();
  initScale = transform()->lossyScale();
}

void ManualAnim_PopOnEnable::CallScaleUpRoutine() { currRoutine = StartRoutine(PopRoutine()); }

engine::Routine ManualAnim_PopOnEnable::PopRoutine() {
  engine::Transform* t = transform();
  const engine::Vector3 big = initScale * 1.2f;
  for (float e = 0; e < 0.15f; co_await engine::NextFrame{}) {
    e += engine::Time::deltaTime();
    t->SetLocalScale(big * Ratio(e, 0.15f));
  }
  for (float e = 0; e < 0.1f; co_await engine::NextFrame{}) {
    e += engine::Time::deltaTime();
    t->SetLocalScale(big + (initScale - big) * Ratio(e, 0.1f));
  }
  t->SetLocalScale(initScale);
}

// --- Shines ---

void UI_Shine::Measure() {
  // With no parent, measured_ stays false and ampX is left as it was.
  engine::Transform* parent = transform()->parent();
  if (!parent) return;
  measured_ = true;
  engine::GameObject* button = parent->gameObject();
  // The shine travels beyond the button's edges, so the button needs a mask to clip it; one
  // already there is kept.
  if (!button->GetComponent<engine::RectMask>() && !button->GetComponent<engine::Mask>())
    button->AddComponent<engine::RectMask>();
  ampX = 1.5f * engine::RectTransform::Of(button)->rect().width;
}

void UI_ShineParent::Awake() {
  for (UI_Shine* s : gameObject()->GetComponentsInChildren<UI_Shine>(true)) selfShines.emplace_back(s);
  // A standard screen drives its own group at opening and closing.
  onEnable = GetComponent<Sub_General>() == nullptr;
}

void UI_ShineParent::OnEnable() {
  if (onEnable) StartShine();
}
void UI_ShineParent::OnDisable() {
  if (onEnable) StopShine();
}

void UI_ShineParent::StartShine() {
  // The routines start on this component, not on the shines, which is what lets StopShine end them
  // all.
  for (const auto& s : selfShines)
    if (s) StartRoutine(Shine(s->transform(), s->GetAmplitude()));
}

void UI_ShineParent::StopShine() { StopAllRoutines(); }

engine::Routine UI_ShineParent::Shine(engine::Ref<engine::Transform> _obj, float ampX) {
  for (;;) {
    if (!_obj) co_return;
    engine::RectTransform* r = engine::RectTransform::Of(_obj->gameObject());
    r->anchoredPosition = {-ampX, 0};
    co_await engine::WaitSeconds{1.0f};
    for (float e = 0; e < 0.75f; co_await engine::NextFrame{}) {
      if (!_obj) co_return;
      e += engine::Time::deltaTime();
      r->anchoredPosition = {-ampX + 2 * ampX * Ratio(e, 0.75f), 0};
    }
    co_await engine::WaitSeconds{1.0f};
  }
}

// --- Number to text, image swap ---

void UICompo_IntToText::AdaptText(int _number) {
  if (!textToAdapt) return;
  const std::string n = std::to_string(_number + additionnalNumber);
  if (baseText.empty()) {
    textToAdapt->text = n;
    return;
  }
  std::string out = baseText;
  // The search resumes after the inserted number. With additionnalNumber 1, "Level {0}" and 4 give
  // "Level 5"; baseText keeps its placeholder for the next call.
  for (size_t at = out.find("{0}"); at != std::string::npos; at = out.find("{0}", at + n.size())) out.replace(at, 3, n);
  textToAdapt->text = out;
}

void UICompo_SwapImage::SwapImage() {
  // The value is read at the time of the call; no listener is registered here, so a later change
  // needs another call.
  if (!selfImage || !varToListen) return;
  selfImage->sprite = varToListen->runtimeValue ? imageOnTrue : imageOnFalse;
}
