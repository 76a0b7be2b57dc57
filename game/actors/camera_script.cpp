/*
 * Keeps a single current camera rig and moves it between mounts. SetTargetTransform stops the
 * running glide and starts Glide, which attaches the rig to the mount, blends its local position
 * to the pulled-back spot and finally restores the rotation saved in Awake.
 */
#include "game/actors/camera_script.h"

#include "platform/frame_loop.h"
#include "platform/game_object.h"
#include "platform/input.h"

engine::WorldStatic<engine::Ref<CameraScript>> CameraScript::instance;

void CameraScript::Awake() {
  if (CameraScript* old = instance->get(); old && old != this) engine::Destroy(old->gameObject());
  *instance = this;
  initQuat = transform()->rotation();
}

// Linear between the two limits: a ratio of 1.73 gives 10 × 0.43 / 0.86 = 5.
float CameraScript::PullBack(float _heightOverWidth) {
  return 10.0f * engine::Clamp01((_heightOverWidth - 1.3f) / (2.16f - 1.3f));
}

void CameraScript::SetTargetTransform(engine::Transform* _transform) {
  transformToGo = _transform;
  if (moveCoroutine) StopRoutine(moveCoroutine);
  moveCoroutine = {};
  if (!_transform) return;
  moveCoroutine = StartRoutine(Glide());
}

engine::Routine CameraScript::Glide() {
  engine::Transform* self = transform();
  const float ratio = static_cast<float>(engine::Screen::height()) / static_cast<float>(engine::Screen::width());
  const engine::Vector3 offset = self->forward() * PullBack(ratio);
  // Attaching first makes p0 relative to the mount, so the blend keeps up with a mount that moves.
  if (engine::Transform* mount = transformToGo.get()) self->SetParent(mount, true);
  const engine::Vector3 p0 = self->localPosition();
  for (float t = 0; t < 0.5f;) {
    t += engine::Time::deltaTime();
    self->SetLocalPosition(glm::mix(p0, -offset, engine::Clamp01(t / 0.5f)));
    co_await engine::NextFrame{};
    if (!transformToGo) co_return;  // the mount went away under the rig
  }
  self->SetLocalPosition(-offset);
  self->SetRotation(initQuat);
  moveCoroutine = {};
}
