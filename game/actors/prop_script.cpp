/*
 * Prices an item at set-up, lets it pop up and, at the thief's first touch, books it and sends it
 * flying to him. InitFunction has to come first: it fills the cached components and keeps the
 * scale that ScaleUpRoutine later restores. The enabled state of the collider marks an item as
 * still to be taken. Keys follow the same path without price or pop-up, and both kinds end in
 * JumpIntoBag, which destroys the object.
 */
#include "game/actors/prop_script.h"

#include <algorithm>
#include <cmath>

#include "game/actors/actor_haptics.h"
#include "game/actors/actor_sounds.h"
#include "game/actors/bezier_curve.h"
#include "game/level/manager_generator.h"
#include "game/level/manager_main.h"
#include "game/state/storage.h"
#include "platform/frame_loop.h"
#include "platform/game_object.h"
#include "platform/particles.h"
#include "platform/random.h"

namespace {

// Loot is taken by the thief only: neighbouring items' triggers, cones and beams overlap it too,
// and a scene whose layer matrix lets them meet must not book anything for them.
bool IsThief(const engine::Collider* _other) {
  Manager_Main* main = engine::Instance<Manager_Main>();
  engine::GameObject* thief = main ? main->GetPlayer() : nullptr;
  // Accepts a collider anywhere below the thief's root; while no thief exists, nothing can be
  // picked up.
  return _other && thief && _other->transform()->IsChildOf(thief->transform());
}
}  // namespace

int PropScript::ValueOfSize(float _width, float _height) {
  // Examples: 2.5 by 1 gives 2, 3.5 by 1 gives 4, and 0.5 by 0.3 rounds to 0 and is raised to 1.
  const int rounded = static_cast<int>(std::nearbyint(std::max(_width, _height)));  // half to even
  return rounded == 0 ? 1 : rounded;
}

void PropScript::InitFunction(bool _isSpecial) {
  selfcollider = GetComponent<engine::Collider>();
  selfMeshRend = GetComponent<engine::MeshRenderer>();
  selfTransform = transform();
  selfMeshFilter = GetComponent<engine::MeshFilter>();

  const engine::Vector3 size = selfMeshFilter ? selfMeshFilter->mesh.bounds().size() : engine::Vector3(0);
  value = ValueOfSize(size.x, size.y);
  if (selfcollider) {
    selfcollider->SetTrigger(true);
    selfcollider->SetEnabled(true);
  }
  initScale = selfTransform->lossyScale();

  Manager_Generator* generator = engine::Instance<Manager_Generator>();
  // The number is drawn for special items too, so marking an item special does not shift the draws
  // that follow.
  const float r = engine::Random::Value();
  if (r < kGoldenChance && !_isSpecial) {
    isGold = true;
    if (selfMeshRend && generator && generator->goldenMat) selfMeshRend->SetSharedMaterial(generator->goldenMat);
    selfTransform->SetLocalScale(selfTransform->localScale() * 0.99f);
    // Read again after the shrink; with the earlier value the pop-up would bring back the full
    // size.
    initScale = selfTransform->lossyScale();
    selfTransform->SetPosition(selfTransform->position() - selfTransform->up() * 0.01f);
    if (generator && generator->psGolden)
      if (engine::GameObject* sparkle = Manager_Storage::NewInstantiate(generator->psGolden)) {
        sparkle->transform()->SetParent(selfTransform, false);
        sparkle->transform()->SetLocalPosition({0, 0, 0});
        sparkle->transform()->SetLocalScale({1, 1, 1});
        for (auto* ps : sparkle->GetComponentsInChildren<engine::ParticleSystem>(true)) {
          ps->shape = engine::ParticleShape::Mesh;
          ps->meshRenderer = selfMeshRend;
        }
      }
  } else if (auto* effect = GetComponentInChildren<engine::ParticleSystem>(true)) {
    Manager_Storage::NewDestroy(effect->gameObject());
  }

  // Gold and special exclude each other, as the draw above turns special items away. A gold item
  // worth 4 becomes 12; a special one is worth 10 whatever its mesh.
  if (isGold) {
    value *= 3;
    if (generator) refColor = generator->goldenColorText;
  } else if (_isSpecial) {
    isSpecial = true;
    value = 10;
    if (generator) refColor = generator->specialColorText;
  } else if (generator) {
    refColor = generator->normalColorText;
  }
  // Comes after the other scale changes, since initScale must be read while the item still has its
  // real size.
  selfTransform->SetLocalScale({0, 0, 0});
  // The pick-up starts these two. Made and dropped unstarted now, their frames' size classes get
  // their slabs while the level is built rather than on the first pick-up in play.
  { const engine::Routine jump = JumpInBagRoutine(), spin = RotationRoutine(0, 0, 0); }
}

void PropScript::CallScaleUpRoutine() {
  hasPoppedUp = true;
  StartRoutine(ScaleUpRoutine());
}

engine::Routine PropScript::ScaleUpRoutine() {
  const engine::Vector3 big = initScale * 1.2f;
  float t = 0;
  for (bool first = true; t < 0.15f; first = false) {
    // The first pass adds no time, so the item spends one frame at scale 0. It then swells to 1.2
    // times its size in 0.15 s and settles back in 0.1 s.
    if (!first) t += engine::Time::deltaTime();
    selfTransform->SetLocalScale(glm::mix(engine::Vector3(0), big, engine::Clamp01(t / 0.15f)));
    co_await engine::NextFrame{};
  }
  for (t = 0; t < 0.1f;) {
    t += engine::Time::deltaTime();
    selfTransform->SetLocalScale(glm::mix(big, initScale, engine::Clamp01(t / 0.1f)));
    co_await engine::NextFrame{};
  }
  selfTransform->SetLocalScale(initScale);
}

void PropScript::OnTriggerEnter(engine::Collider* other) {
  if (!selfcollider || !selfcollider->enabled() || !IsThief(other)) return;
  // Switched off before the booking, so a second collider of the thief in the same step fails the
  // test above and the item counts once.
  selfcollider->SetEnabled(false);
  if (Manager_Main* main = engine::Instance<Manager_Main>()) {
    main->Loot(value, isGold);
    main->PopUpScore(value, isSpecial || isGold, selfTransform->position(), refColor);
  }
  ActorHaptics::Trigger(engine::HapticType::LightImpact);
  ActorSounds::onLoot->Invoke(isGold);
  StartRoutine(JumpInBagRoutine());
  StartRoutine(RotationRoutine(0, 0, 0));
}

engine::Routine PropScript::JumpInBagRoutine() { return JumpIntoBag(transform()); }

engine::Routine PropScript::RotationRoutine(float _x, float _y, float _z) {
  const engine::Vector3 from = selfTransform->eulerAngles();
  const engine::Vector3 to(engine::Random::Range(-45.0f, 45.0f), engine::Random::Range(-45.0f, 45.0f),
                           engine::Random::Range(-45.0f, 45.0f));
  for (float t = 0; t < 0.2f; t += engine::Time::deltaTime()) {
    selfTransform->SetRotation(engine::Euler(glm::mix(from, to, t / 0.2f)));
    co_await engine::NextFrame{};
  }
}

engine::Routine JumpIntoBag(engine::Transform* _item) {
  Manager_Main* main = engine::Instance<Manager_Main>();
  const engine::Ref<engine::GameObject> thief = main ? main->playerInstance : nullptr;
  const engine::Vector3 start = _item->position();
  const engine::Vector3 aim = thief ? thief->transform()->position() : start;
  // Pulls the arc upwards without lying on it: with both ends at height 0, the middle of a
  // quadratic curve is at half of 8, so 4. It stays fixed while the end follows the thief.
  const engine::Vector3 control((start.x + aim.x) / 2, 8, (start.z + aim.z) / 2);
  const engine::Vector3 s = _item->localScale();
  engine::Vector3 last = aim;
  for (float t = 0; t < 0.5f; t += engine::Time::deltaTime()) {
    if (thief) last = thief->transform()->position();  // followed as he moves; his last place if he goes
    const float f = t / 0.5f;
    _item->SetPosition(BezierCurve::QuadraticCurve(start, control, last, f));
    _item->SetLocalScale(glm::mix(s, s * 0.1f, f));
    co_await engine::NextFrame{};
  }
  // Loot tumbles for 0.2 s and flies for 0.5 s, so its spin is over before the object goes.
  engine::Destroy(_item->gameObject());
}

void KeyScript::Awake() {
  selfTransform = transform();
  selfCollider = GetComponentInChildren<engine::Collider>(true);
}

void KeyScript::OnTriggerEnter(engine::Collider* other) {
  if (!selfCollider || !selfCollider->enabled() || !IsThief(other)) return;
  selfCollider->SetEnabled(false);
  if (Manager_Main* main = engine::Instance<Manager_Main>()) {
    main->LootKey();
    main->PopUpKeyText(selfTransform->position());
  }
  ActorHaptics::Trigger(engine::HapticType::HeavyImpact);
  ActorSounds::onKey->Invoke();
  StartRoutine(JumpInBagRoutine());
}

engine::Routine KeyScript::JumpInBagRoutine() { return JumpIntoBag(transform()); }
