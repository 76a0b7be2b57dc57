#include "game/actors/camera_script.h"

#include "platform/game_object.h"

engine::WorldStatic<engine::Ref<CameraScript>> CameraScript::instance;

void CameraScript::Awake() {
  if (CameraScript* old = instance->get(); old && old != this) engine::Destroy(old->gameObject());
  *instance = this;
}

void CameraScript::SetTargetTransform(engine::Transform* _transform) {
  transformToGo = _transform;
  if (!_transform) return;
  transform()->SetParent(_transform, false);
  transform()->SetLocalPositionAndRotation({0, 0, 0}, engine::IdentityRotation());
}
