/*
 * Animates a piece's exit as a coroutine, scaling from the size stored in Awake, which must
 * therefore run before CallDisappear.
 */
#include "game/actors/wall_roof_disappear.h"

#include "platform/frame_loop.h"
#include "platform/game_object.h"

void WallRoofDisappear::Awake() {
  selfTransform = transform();
  initScale = selfTransform->localScale();
}

void WallRoofDisappear::CallDisappear() { StartRoutine(Disappear()); }

engine::Routine WallRoofDisappear::Disappear() {
  co_await engine::WaitSeconds{0.2f};
  const engine::Vector3 big = initScale * 1.2f;
  for (float t = 0; t < 0.2f;) {
    // Time advances before the scale is set, so the last pass clamps to exactly 1: steps of 0.15 s
    // give 0.75, then 1.
    t += engine::Time::deltaTime();
    selfTransform->SetLocalScale(glm::mix(initScale, big, engine::Clamp01(t / 0.2f)));
    co_await engine::NextFrame{};
  }
  for (float t = 0; t < 0.2f;) {
    t += engine::Time::deltaTime();
    selfTransform->SetLocalScale(glm::mix(big, engine::Vector3(0), engine::Clamp01(t / 0.2f)));
    co_await engine::NextFrame{};
  }
  // WallCutaway::RevealOver tests activeSelf, so shrinking to zero alone would not count.
  gameObject()->SetActive(false);
  selfTransform->SetLocalScale({0, 0, 0});
}
