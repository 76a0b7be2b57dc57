#include "game/actors/sight_fan.h"

#include <algorithm>

#include "game/actors/police_camera_script.h"
#include "game/actors/policeman.h"
#include "platform/camera.h"
#include "platform/game_object.h"
#include "platform/time.h"
#include "platform/world.h"

namespace {
// The main camera's view, worked out once a frame for all the fans (the camera has moved by the
// time they ask, in the late pass).
struct View {
  int frame = -1;
  const engine::Camera* camera = nullptr;
  engine::Matrix4 viewProjection{1};
};
engine::WorldStatic<View> g_view;

const View& MainView() {
  View& v = *g_view;
  const int frame = engine::Time::frameCount();
  const engine::Camera* camera = engine::Camera::main();
  if (v.frame != frame || v.camera != camera) {
    v.frame = frame;
    v.camera = camera;
    if (camera) v.viewProjection = camera->viewProjectionMatrix();
  }
  return v;
}
}  // namespace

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
  if (!strip_ || !area.get()) return;
  strip_->color = Alerted() ? alerted : searching;
  if (InView()) {
    Build();
    return;
  }
  // Out of the picture: nothing to draw, and nothing read until it comes back or is asked for.
  strip_->a.clear();
  strip_->b.clear();
  stale_ = true;
}

const engine::StripRenderer* SightFan::strip() const {
  if (stale_) Build();
  return strip_;
}

bool SightFan::InView() const {
  const View& view = MainView();
  const engine::BoxCollider* box = area.get();
  if (!view.camera || !box) return true;
  sight::FootprintOf(*box, footprint_);
  const engine::Vector3 eyePoint = EyePoint();
  engine::Vector2 lo = sight::Flat(eyePoint), hi = lo;
  for (const engine::Vector2& p : footprint_) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  lo -= engine::Vector2(kViewMargin);
  hi += engine::Vector2(kViewMargin);
  const float bottom = std::min(floorHeight, eyePoint.y) - kViewMargin;
  const float top = std::max(floorHeight, eyePoint.y) + kViewMargin;
  // Outside when all eight corners of the box lie beyond one plane of the view.
  const engine::Matrix4& viewProjection = view.viewProjection;
  int beyond[6] = {0, 0, 0, 0, 0, 0};
  for (int k = 0; k < 8; ++k) {
    const engine::Vector4 corner((k & 1) ? hi.x : lo.x, (k & 2) ? top : bottom, (k & 4) ? hi.y : lo.y, 1);
    const engine::Vector4 c = viewProjection * corner;
    beyond[0] += c.x < -c.w;
    beyond[1] += c.x > c.w;
    beyond[2] += c.y < -c.w;
    beyond[3] += c.y > c.w;
    beyond[4] += c.z < -c.w;
    beyond[5] += c.z > c.w;
  }
  for (int n : beyond)
    if (n == 8) return false;
  return true;
}

void SightFan::Build() const {
  stale_ = false;
  engine::BoxCollider* box = area.get();
  if (!strip_ || !box) return;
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
