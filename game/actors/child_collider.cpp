/*
 * Looks up the parent script once on waking and hands it each trigger contact, dropping the
 * contact when the reference to that script comes back empty.
 */
#include "game/actors/child_collider.h"

#include "game/actors/player_control.h"
#include "game/actors/police_camera_script.h"
#include "platform/game_object.h"

void ChildCollider::Awake() { scriptParent = gameObject()->GetComponentInParent<Player_Control>(); }

void ChildCollider::OnTriggerEnter(engine::Collider* other) {
  if (Player_Control* target = scriptParent.get()) target->ManualTriggerEnter(other);
}

void ChildColliderCamera::Awake() { scriptParent = gameObject()->GetComponentInParent<PoliceCameraScript>(); }

void ChildColliderCamera::OnTriggerEnter(engine::Collider* other) {
  if (PoliceCameraScript* target = scriptParent.get()) target->ManualTriggerEnter(other);
}
