/*
 * On the space key, detaches the object from its parent and runs two routines side by side: one
 * turns it to a random orientation, the other pushes it away from the thief and lets it sink.
 */
#include "game/actors/explode.h"

#include <algorithm>

#include "game/level/manager_main.h"
#include "platform/frame_loop.h"
#include "platform/input.h"
#include "platform/physics.h"
#include "platform/random.h"

void Explode::Update() {
  if (!engine::Input::GetKeyDown(engine::KeyCode::Space)) return;
  transform()->SetParent(nullptr, true);
  StartRoutine(Blow());
}

engine::Routine Explode::Tumble() {
  engine::Transform* self = transform();
  const engine::Vector3 from = self->eulerAngles();
  const engine::Vector3 to(engine::Random::Range(-45.0f, 45.0f), engine::Random::Range(-45.0f, 45.0f),
                           engine::Random::Range(-45.0f, 45.0f));
  for (float t = 0; t < 0.2f; t += engine::Time::deltaTime()) {
    self->SetRotation(engine::Euler(glm::mix(from, to, t / 0.2f)));
    co_await engine::NextFrame{};
  }
}

engine::Routine Explode::Blow() {
  co_await engine::NextFrame{};
  StartRoutine(Tumble());
  if (auto* collider = GetComponent<engine::Collider>()) collider->SetEnabled(false);
  engine::Transform* self = transform();
  Manager_Main* main = engine::Instance<Manager_Main>();
  engine::GameObject* thief = main ? main->GetPlayer() : nullptr;
  // With no controller or no thief the direction is zero, and the random push alone moves the
  // object.
  const engine::Vector3 direction = self->position() - (thief ? thief->transform()->position() : self->position());
  routineRunning = true;
  const float ratio = engine::Random::Range(0.05f, 0.1f);
  const engine::Vector3 push(engine::Random::Range(0.0f, 2.0f), 5, engine::Random::Range(0.0f, 2.0f));
  const engine::Vector3 fall(0, -1, 0);
  bool first = true;
  for (float t = 0; t < 2.0f; t += engine::Time::deltaTime()) {
    // Blends from push to fall over the first second: at t = 0.5 half of each applies, and from t
    // = 1 the fall alone is left, until the floor of 0.25 below stops it.
    const float a = first ? 0.0f : std::min(t / 1.0f, 1.0f);
    first = false;
    engine::Vector3 p = self->position() + (direction + push) * ratio * (1 - a) + fall * a;
    p.y = std::max(p.y, 0.25f);
    self->SetPosition(p);
    co_await engine::NextFrame{};
  }
}
