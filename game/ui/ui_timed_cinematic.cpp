/*
 * Runs a panel's entrance as routines working side by side: one fades the background in and pops
 * the elements in list order, one turns the rotating elements, one watches for a tap. They share
 * hasSkipped, which ScaleObjects clears and which ends the watching once it is true, whether the
 * sequence ran out or a tap cut it short. A tap stops the routines and writes the end state
 * directly, so both paths take their target from FinalScale.
 */
#include "game/ui/ui_timed_cinematic.h"

#include <algorithm>

#include "platform/frame_loop.h"
#include "platform/game_object.h"
#include "platform/input.h"

engine::Vector3 UI_TimedCinematic::FinalScale(int _index) const {
  const bool vanish = std::find(indexToScaleTo0.begin(), indexToScaleTo0.end(), _index) != indexToScaleTo0.end();
  return vanish ? engine::Vector3(0) : engine::Vector3(1);
}

void UI_TimedCinematic::ScaleObjects() {
  hasSkipped = false;
  if (backGroundImage) backGroundImage->color = {0, 0, 0, 0};
  for (const auto& t : objectsToScale)
    if (t && t->gameObject()->activeInHierarchy()) t->SetLocalScale(engine::Vector3(0));
  StartRoutine(ScalingRoutine());
  StartRoutine(RotateObjects());
  StartRoutine(WatchForSkip());
}

engine::Routine UI_TimedCinematic::WatchForSkip() {
  // The tap that opened the screen does not count: watching starts on the next frame.
  for (;;) {
    co_await engine::NextFrame{};
    if (hasSkipped) co_return;
    if (engine::Input::GetMouseButtonDown(0)) {
      SkipRoutine();
      co_return;
    }
  }
}

engine::Routine UI_TimedCinematic::ScalingRoutine() {
  if (initDelay) co_await engine::WaitSeconds{0.3f};
  if (backGroundImage) {
    for (float e = 0; e < _upTimer;) {
      e += engine::Time::deltaTime();
      if (backGroundImage) backGroundImage->color = {0, 0, 0, e / _upTimer * _imageAlpha};
      if (e >= _upTimer) break;
      co_await engine::NextFrame{};
    }
  }
  for (int i = 0; i < static_cast<int>(objectsToScale.size()); ++i) {
    engine::Ref<engine::Transform> t = objectsToScale[static_cast<size_t>(i)];
    // Tested when the element's turn comes, so one deactivated in the meantime uses up no time.
    if (!t || !t->gameObject()->activeInHierarchy()) continue;
    float delay = 0;
    // If an index is listed more than once, the last entry counts.
    for (const auto& [index, seconds] : delayIndex)
      if (index == i) delay = seconds;
    if (delay > 0) co_await engine::WaitSeconds{delay};
    StartRoutine(SingleScale(t, FinalScale(i)));
    // Pops overlap: with the default timers the next one starts after 0.08 s, while a pop needs
    // 0.24 s to settle.
    co_await engine::WaitSeconds{_downTimer};
  }
  hasSkipped = true;
}

// Overshoots to _scale, then settles on the target. By default an element that stays takes 0.16 s
// up to 1.2 and 0.08 s down to 1; one that vanishes takes 0.32 s up and 0.24 s down to 0.
engine::Routine UI_TimedCinematic::SingleScale(engine::Ref<engine::Transform> _tr, engine::Vector3 _tVector) {
  const bool toOne = _tVector.x == 1.0f;
  const float grow = toOne ? _upTimer : 2 * _upTimer;
  const float settle = toOne ? _downTimer : 3 * _downTimer;
  for (float e = 0;;) {
    e += engine::Time::deltaTime();
    // The element may be gone after a wait, so the reference is tested again before each use.
    if (!_tr) co_return;
    _tr->SetLocalScale(engine::Vector3(_scale * std::min(e / grow, 1.0f)));
    if (e >= grow) break;
    co_await engine::NextFrame{};
  }
  co_await engine::NextFrame{};
  for (float e = 0;;) {
    e += engine::Time::deltaTime();
    if (!_tr) co_return;
    _tr->SetLocalScale(engine::Vector3(_scale) + (_tVector - engine::Vector3(_scale)) * std::min(e / settle, 1.0f));
    if (e >= settle) break;
    co_await engine::NextFrame{};
  }
  _tr->SetLocalScale(_tVector);
}

engine::Routine UI_TimedCinematic::RotateObjects() {
  if (objectsToRotate.empty()) co_return;
  float angle = 0;
  for (;;) {
    for (const auto& t : objectsToRotate) {
      if (!t) continue;
      const float tilt = t->localEulerAngles().x;
      t->SetLocalRotation(engine::Euler({tilt, 0, angle}));
      angle += engine::Time::deltaTime() * _rotationSpeed;
    }
    co_await engine::NextFrame{};
  }
}

void UI_TimedCinematic::SkipRoutine() {
  hasSkipped = true;
  // This ends the rotation too, hence its restart below. A pop left running would overwrite the
  // final scales.
  StopAllRoutines();
  if (backGroundImage) backGroundImage->color = {0, 0, 0, _imageAlpha};
  for (int i = 0; i < static_cast<int>(objectsToScale.size()); ++i)
    if (const auto& t = objectsToScale[static_cast<size_t>(i)]) t->SetLocalScale(FinalScale(i));
  StartRoutine(RotateObjects());
}
