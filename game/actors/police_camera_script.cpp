/*
 * Swings the camera's node until its beam meets the thief's body, then keeps the head and beam on
 * him. The sweep is a routine and the tracking runs from Update; CallTheCops switches from one to
 * the other by stopping the routine and setting focusPlayer, then starts a chase on the officers
 * Manager_Main lists. Awake stores selfTransform, which the other methods need.
 */
#include "game/actors/police_camera_script.h"

#include <cmath>

#include "game/actors/policeman.h"
#include "game/actors/sight.h"
#include "game/level/manager_main.h"
#include "platform/frame_loop.h"
#include "platform/game_object.h"
#include "platform/render_data.h"

namespace {
constexpr int kThiefBodyLayer = 12;
}

void PoliceCameraScript::Awake() {
  selfTransform = transform();
  sight::PrepareCanSee();
}

void PoliceCameraScript::Start() {
  if (initializeOnStart) InitializeCamera();
}

engine::Transform* PoliceCameraScript::Head() const {
  return selfTransform->childCount() > 0 ? selfTransform->GetChild(0) : nullptr;
}
engine::Transform* PoliceCameraScript::Beam() const {
  return selfTransform->childCount() > 1 ? selfTransform->GetChild(1) : nullptr;
}

void PoliceCameraScript::InitializeCamera() {
  selfTransform->SetLocalPosition({0, 0, 0});
  if (engine::Transform* beam = Beam()) lightOffset = beam->localPosition();
  sweep_ = StartRoutine(LookAtRoutine());
}

engine::Routine PoliceCameraScript::LookAtRoutine() {
  if (engine::Transform* beam = Beam()) {
    beam->SetLocalPosition(lightOffset);
    const engine::Vector3 p = beam->position();
    beam->SetPosition({p.x, 0.5f, p.z});
  }
  co_await engine::NextFrame{};
  float m = 0;
  bool down = true;
  for (;;) {
    // m is the share of maxAngle and moves by 1 a second: with 45 degrees the first turn to -45
    // takes one second, each later crossing two.
    m += down ? -engine::Time::deltaTime() : engine::Time::deltaTime();
    selfTransform->SetLocalRotation(engine::Euler(0, maxAngle * m, 0));
    if (std::abs(m) >= 1) {
      const bool wasDown = down;
      m = wasDown ? -1.0f : 1.0f;
      down = !down;
      co_await engine::WaitSeconds{2.0f};
      if (wasDown) co_await engine::NextFrame{};
    } else {
      co_await engine::NextFrame{};
    }
  }
}

void PoliceCameraScript::ManualTriggerEnter(engine::Collider* _otherCol) {
  if (!_otherCol || _otherCol->gameObject()->layer() != kThiefBodyLayer) return;
  // Walls are gathered in a thin slab at the height of selfTransform, so one that does not reach
  // that height blocks nothing.
  if (sightBlockers && !sight::CanSee(selfTransform->position(), _otherCol->transform()->position(), sightBlockers))
    return;
  CallTheCops();
}

void PoliceCameraScript::CallTheCops() {
  StopRoutine(sweep_);
  sweep_ = {};
  focusPlayer = true;
  if (auto* sprite = GetComponentInChildren<engine::SpriteRenderer>(true)) sprite->color = engine::Color(1, 0, 0, 1);
  if (auto* light = GetComponentInChildren<engine::Light>(true)) light->color = engine::Color(1, 0, 0, 1);
  Manager_Main* main = engine::Instance<Manager_Main>();
  if (!main) return;
  for (const auto& officer : main->GetPoliceList())
    if (officer)
      if (auto* police = officer->GetComponent<Policeman>()) {
        // Set before the chase starts, so his Update stops patrolling and his cone does not add a
        // chase of its own.
        police->hasNani = true;
        police->StartRoutine(police->Nani());
      }
}

void PoliceCameraScript::Update() {
  if (focusPlayer) FocusPlayer();
}

void PoliceCameraScript::FocusPlayer() {
  Manager_Main* main = engine::Instance<Manager_Main>();
  engine::GameObject* thief = main ? main->GetPlayer() : nullptr;
  if (!thief) return;
  const engine::Vector3 target = thief->transform()->position();
  if (engine::Transform* head = Head()) {
    // Runs from the thief to the camera, so the head's forward axis points away from him. The
    // length test keeps a zero vector out of normalize.
    const engine::Vector3 away = selfTransform->position() - target;
    if (glm::dot(away, away) > 1e-8f) head->SetRotation(engine::LookRotation(glm::normalize(away)));
  }
  if (engine::Transform* beam = Beam()) beam->SetPosition(target + engine::Vector3(0, 0.2f, 0));
}
