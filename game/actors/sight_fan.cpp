#include "game/actors/sight_fan.h"

#include "game/actors/police_camera_script.h"
#include "game/actors/policeman.h"
#include "platform/game_object.h"

void SightFan::Awake() {
  strip_ = gameObject()->GetComponent<engine::StripRenderer>();
  if (!strip_) strip_ = gameObject()->AddComponent<engine::StripRenderer>();
  strip_->sortingOrder = -1;  // under the figures' lamps and texts
  // Room for a fan among many walls, taken while the level is built rather than in its first frames.
  constexpr size_t kWalls = 64, kRays = 4 + 3 * 4 * kWalls + 12;
  walls_.Reserve(kWalls);
  footprint_.reserve(4);
  near_.reserve(kRays);
  far_.reserve(kRays);
  strip_->a.reserve(kRays);
  strip_->b.reserve(kRays);
}

bool SightFan::Alerted() const {
  if (const Policeman* p = officer.get()) return p->hasNani;
  if (const PoliceCameraScript* c = camera.get()) return c->focusPlayer;
  return false;
}

engine::Vector3 SightFan::EyePoint() const {
  const engine::Transform* t = eye.get();
  return (t ? t->position() : transform()->position()) + engine::Vector3(0, eyeLift, 0);
}

void SightFan::LateUpdate() {
  engine::BoxCollider* box = area.get();
  if (!strip_ || !box) return;
  strip_->color = Alerted() ? alerted : searching;
  strip_->a.clear();
  strip_->b.clear();
  if (!box->enabled() || !box->gameObject()->activeInHierarchy()) return;
  const engine::Vector3 eyePoint = EyePoint();
  const engine::Vector2 e = sight::Flat(eyePoint);
  sight::FootprintOf(*box, footprint_);
  engine::Vector2 lo = e, hi = e;
  for (const engine::Vector2& p : footprint_) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  walls_.Gather(blockers, eyePoint.y, lo, hi);
  sight::VisibleArea(walls_, e, footprint_, near_, far_);
  for (size_t i = 0; i < near_.size(); ++i) {
    strip_->a.emplace_back(near_[i].x, floorHeight, near_[i].y);
    strip_->b.emplace_back(far_[i].x, floorHeight, far_[i].y);
  }
}
