/*
 * Finds the car and hides the arrow model in Awake, then re-aims the object each frame along the
 * line through itself and the car.
 */
#include "game/actors/arrow_tuto_script.h"

#include "game/level/manager_main.h"

void ArrowTutoScript::Awake() {
  Manager_Main* main = engine::Instance<Manager_Main>();
  selfTransform = transform();
  child = selfTransform->childCount() > 0 ? selfTransform->GetChild(0) : nullptr;
  if (main) {
    if (engine::GameObject* car = main->GetPlayerCar()) carTransform = car->transform();
  }
  if (child) child->gameObject()->SetActive(false);
  // Level 0 is the tutorial; a missing manager or level variable counts as any other level.
  if (!main || !main->playerLevel || main->playerLevel->runtimeValue != 0) gameObject()->SetActive(false);
}

void ArrowTutoScript::Update() {
  engine::Transform* car = carTransform.get();
  if (!car) return;
  const engine::Vector3 away = selfTransform->position() - car->position();
  // Normalizing a near-zero vector would give NaN, so within 0.0001 units the last rotation stays.
  if (glm::dot(away, away) < 1e-8f) return;
  selfTransform->SetRotation(engine::LookRotation(glm::normalize(away), {0, 1, 0}));
}

void ArrowTutoScript::DisplayArrow() {
  if (child) child->gameObject()->SetActive(true);
}
