#include "game/actors/vehicle_motion.h"

#include <algorithm>
#include <cmath>

#include "platform/frame_loop.h"
#include "platform/game_object.h"
#include "platform/particles.h"
#include "platform/render_data.h"

using engine::Quaternion;
using engine::Vector3;

namespace {

float Smooth(float t) {
  t = engine::Clamp01(t);
  return t * t * (3 - 2 * t);
}

}  // namespace

void VehicleMotion::Awake() {
  if (!animator) animator = gameObject()->GetComponentInChildren<engine::Animator>(true);
  if (!body) body = transform();
  boingId_ = engine::Animator::StringToHash("Boing");
  victoryId_ = engine::Animator::StringToHash("Victory");
  policeId_ = engine::Animator::StringToHash("Police");
}

void VehicleMotion::Start() {
  restPosition_ = body->localPosition();
  restRotation_ = body->localRotation();
  restScale_ = body->localScale();
  seenFrame_ = engine::Time::frameCount();
  if (role == Role::Police) {
    // Not there until called: no body, no light.
    body->SetLocalScale(Vector3(0));
    for (engine::Light* light : gameObject()->GetComponentsInChildren<engine::Light>()) light->intensity = 0;
  }
}

float VehicleMotion::RoadZ() const {
  // The street of the house this car stands at: up to the level's root, then its scenery.
  const engine::Transform* root = transform();
  while (root->parent()) root = root->parent();
  if (const auto* street = root->gameObject()->GetComponentInChildren<StreetLine>(true))
    return root->TransformPoint(Vector3(0, 0, street->middleZ)).z;
  return body->position().z - 8;
}

float VehicleMotion::TimeDriving() const {
  return victoryAt_ < 0 ? -1.0f : static_cast<float>(engine::Time::time()) - victoryAt_;
}

void VehicleMotion::LateUpdate() {
  if (!animator || !body) return;
  const float now = static_cast<float>(engine::Time::time());
  // The recent list says which triggers fired since the last look (a trigger set after this pass
  // in a frame is seen in the next).
  const int frame = engine::Time::frameCount();
  for (const auto& fired : animator->recentTriggers()) {
    if (fired.frame < seenFrame_) continue;
    if (fired.id == boingId_ && boingAt_ < 0) boingAt_ = now;
    if (fired.id == victoryId_ && victoryAt_ < 0) victoryAt_ = now;
    if (fired.id == policeId_ && policeAt_ < 0) policeAt_ = now;
  }
  seenFrame_ = frame;
  if (role == Role::Police) {
    if (policeAt_ >= 0) PoliceRun(now - policeAt_);
    return;
  }
  // Until its first trigger the car is left alone (a shop may turn it on a stand).
  if (boingAt_ >= 0 || victoryAt_ >= 0)
    Getaway(boingAt_ < 0 ? -1 : now - boingAt_, victoryAt_ < 0 ? -1 : now - victoryAt_);
}

void VehicleMotion::Getaway(float boing, float victory) {
  Vector3 position = restPosition_;
  Quaternion rotation = restRotation_;
  Vector3 scale = restScale_;
  if (boing >= 0 && boing < 0.5f) {
    // Squash as he lands in it, spring up, settle.
    const float t = boing / 0.5f;
    const float squash = std::sin(t * 6.2831853f) * (1 - t) * 0.22f;
    scale = restScale_ * Vector3(1 + squash * 0.5f, 1 - squash, 1 + squash * 0.5f);
    position.y += std::max(0.0f, std::sin(t * 3.14159265f)) * 0.35f;
  }
  if (victory >= 0) {
    // Back out to the middle of the road while turning to face along it, then drive off.
    engine::Transform* parent = body->parent();
    const Vector3 start = parent ? parent->TransformPoint(restPosition_) : restPosition_;
    const Vector3 road(start.x, start.y, RoadZ());
    const float backOut = 0.55f;
    Vector3 world;
    float yaw;  // world heading, degrees about y; 0 faces +z, 90 faces +x
    const float startYaw = 0, endYaw = 90 * exitDirection;
    if (victory < backOut) {
      const float s = Smooth(victory / backOut);
      world = glm::mix(start, road, s);
      yaw = startYaw + (endYaw - startYaw) * s;
    } else {
      const float t = victory - backOut;
      // Accelerates from rest to full speed in half a second.
      const float distance = t < 0.5f ? driveSpeed * t * t : driveSpeed * (0.25f + (t - 0.5f));
      world = road + Vector3(exitDirection * distance, 0, 0);
      yaw = endYaw;
      // A puff of smoke from the exhaust every tenth of a second while it pulls away.
      puffClock_ += engine::Time::deltaTime();
      if (t < 1.5f && puffClock_ >= 0.1f) {
        puffClock_ = 0;
        if (auto* smoke = gameObject()->GetComponentInChildren<engine::ParticleSystem>()) smoke->Emit(3);
      }
    }
    const Quaternion worldRotation = engine::Euler(0, yaw, 0);
    position = parent ? parent->InverseTransformPoint(world) : world;
    rotation = parent ? glm::inverse(parent->rotation()) * worldRotation : worldRotation;
    // The hop of the start lingers as a bounce on the springs.
    if (victory < 0.4f) position.y += std::sin(victory / 0.4f * 3.14159265f) * 0.15f;
  }
  body->SetLocalPosition(position);
  body->SetLocalRotation(rotation);
  body->SetLocalScale(scale);
}

void VehicleMotion::PoliceRun(float t) {
  engine::Transform* parent = body->parent();
  const Vector3 spot = parent ? parent->TransformPoint(restPosition_) : restPosition_;
  const Quaternion spotRotation = parent ? parent->rotation() * restRotation_ : restRotation_;
  const Vector3 heading = spotRotation * Vector3(0, 0, 1);
  // It comes up the street from behind the spot's heading, then swings in to stop at the spot.
  const Vector3 along(heading.x >= 0 ? 1.0f : -1.0f, 0, 0);
  const Vector3 road(spot.x, spot.y, RoadZ());
  const Vector3 far = road - along * 40.0f, turnIn = road - along * 5.0f;
  const float s = Smooth(t / arrivalTime);
  Vector3 world;
  Vector3 facing;
  if (s < 0.75f) {
    world = glm::mix(far, turnIn, s / 0.75f);
    facing = along;
  } else {
    const float u = (s - 0.75f) / 0.25f;
    // A quadratic curve from the road into the spot.
    const Vector3 control = road;
    world = glm::mix(glm::mix(turnIn, control, u), glm::mix(control, spot, u), u);
    const Vector3 tangent = glm::mix(control - turnIn, spot - control, u);
    facing = glm::length(tangent) > 1e-4f ? glm::normalize(tangent) : heading;
  }
  const Quaternion worldRotation = t >= arrivalTime ? spotRotation : engine::LookRotation(facing);
  body->SetLocalPosition(parent ? parent->InverseTransformPoint(world) : world);
  body->SetLocalRotation(parent ? glm::inverse(parent->rotation()) * worldRotation : worldRotation);
  body->SetLocalScale(restScale_);
  // The light bar flashes red and blue.
  const bool red = static_cast<int>(t * 6) % 2 == 0;
  const engine::Color flash = red ? engine::Color(1, 0.15f, 0.15f, 1) : engine::Color(0.2f, 0.4f, 1, 1);
  for (engine::Light* light : gameObject()->GetComponentsInChildren<engine::Light>()) {
    light->color = flash;
    light->intensity = 2.5f;
  }
  for (engine::SpriteRenderer* sprite : gameObject()->GetComponentsInChildren<engine::SpriteRenderer>())
    sprite->color = flash;
}
