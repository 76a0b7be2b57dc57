#include "game/actors/sight.h"

#include <algorithm>
#include <cmath>

#include "platform/game_object.h"

namespace sight {

using engine::Vector2;
using engine::Vector3;

namespace {

float Cross(const Vector2& a, const Vector2& b) { return a.x * b.y - a.y * b.x; }

// Where the segment p + d·t (t in [0, 1]) crosses the segment from a to b, touching included.
bool SegmentCrossing(const Vector2& p, const Vector2& d, const Vector2& a, const Vector2& b, float* t) {
  const Vector2 e = b - a;
  const float den = Cross(d, e);
  if (std::abs(den) < 1e-12f) return false;  // parallel: a grazing ray is not blocked
  const Vector2 ap = a - p;
  const float s = Cross(ap, e) / den;
  const float u = Cross(ap, d) / den;
  if (s < 0 || s > 1 || u < 0 || u > 1) return false;
  *t = s;
  return true;
}

Footprint FootprintOfBox(const engine::OrientedBox& box) {
  // Upright boxes only meet the floor plan as rectangles; the two horizontal-most axes span it.
  Vector2 u(box.axes[0].x, box.axes[0].z), v(box.axes[2].x, box.axes[2].z);
  u *= box.halfExtents.x;
  v *= box.halfExtents.z;
  const Vector2 c(box.center.x, box.center.z);
  Footprint f;
  f.corner[0] = c - u - v;
  f.corner[1] = c + u - v;
  f.corner[2] = c + u + v;
  f.corner[3] = c - u + v;
  if (Cross(f.corner[1] - f.corner[0], f.corner[2] - f.corner[1]) < 0) std::swap(f.corner[1], f.corner[3]);
  f.min = f.max = f.corner[0];
  for (const Vector2& p : f.corner) {
    f.min = glm::min(f.min, p);
    f.max = glm::max(f.max, p);
  }
  return f;
}

}  // namespace

bool Footprint::Contains(const Vector2& p) const {
  for (int i = 0; i < 4; ++i)
    if (Cross(corner[(i + 1) % 4] - corner[i], p - corner[i]) < 0) return false;
  return true;
}

bool Footprint::Crossing(const Vector2& a, const Vector2& d, float* t) const {
  bool hit = false;
  float best = 2;
  for (int i = 0; i < 4; ++i) {
    float s = 0;
    if (SegmentCrossing(a, d, corner[i], corner[(i + 1) % 4], &s) && s < best) {
      best = s;
      hit = true;
    }
  }
  if (hit) *t = best;
  return hit;
}

void Blockers::Gather(engine::LayerMask layers, float y, const Vector2& min, const Vector2& max) {
  footprints_.clear();
  const Vector2 mid = (min + max) * 0.5f, half = glm::max((max - min) * 0.5f, Vector2(0.01f));
  engine::Physics::OverlapBox({mid.x, y, mid.y}, {half.x, 0.001f, half.y}, engine::IdentityRotation(), found_, layers,
                              false);
  for (engine::Collider* c : found_) footprints_.push_back(FootprintOfBox(c->WorldBox()));
}

void Blockers::Reserve(size_t walls) {
  footprints_.reserve(walls);
  found_.reserve(walls);
}

bool Blockers::Clear(const Vector2& eye, const Vector2& target) const {
  const Vector2 d = target - eye;
  const Vector2 lo = glm::min(eye, target), hi = glm::max(eye, target);
  for (const Footprint& f : footprints_) {
    if (f.max.x < lo.x || f.min.x > hi.x || f.max.y < lo.y || f.min.y > hi.y) continue;
    if (f.Contains(eye)) continue;
    float t = 0;
    if (f.Crossing(eye, d, &t)) return false;
  }
  return true;
}

float Blockers::Reach(const Vector2& eye, const Vector2& dir, float range) const {
  const Vector2 d = dir * range;
  float best = 1;
  for (const Footprint& f : footprints_) {
    if (f.Contains(eye)) continue;
    float t = 0;
    if (f.Crossing(eye, d, &t)) best = std::min(best, t);
  }
  return best * range;
}

namespace {
Blockers& CanSeeWalls() {
  static thread_local Blockers walls = [] {
    Blockers b;
    b.Reserve(64);
    return b;
  }();
  return walls;
}
}  // namespace

bool CanSee(const Vector3& eye, const Vector3& target, engine::LayerMask blockers) {
  Blockers& walls = CanSeeWalls();
  const Vector2 a = Flat(eye), b = Flat(target);
  walls.Gather(blockers, eye.y, glm::min(a, b), glm::max(a, b));
  return walls.Clear(a, b);
}

void PrepareCanSee() { CanSeeWalls(); }

void FootprintOf(const engine::Collider& collider, std::vector<Vector2>& corners) {
  const Footprint f = FootprintOfBox(collider.WorldBox());
  corners.assign(std::begin(f.corner), std::end(f.corner));
}

void VisibleArea(const Blockers& blockers, const Vector2& eye, const std::vector<Vector2>& area,
                 std::vector<Vector2>& nearPoints, std::vector<Vector2>& farPoints) {
  nearPoints.clear();
  farPoints.clear();
  const size_t n = area.size();
  if (n < 3) return;
  // Whether the eye stands in the area: then the rays go all round; else they span the angle
  // the area covers as seen from the eye, measured from the direction of its middle.
  float twiceArea = 0;
  Vector2 middle(0);
  for (size_t i = 0; i < n; ++i) {
    middle += area[i];
    twiceArea += Cross(area[i], area[(i + 1) % n]);
  }
  const float sign = twiceArea >= 0 ? 1.0f : -1.0f;  // the area's winding
  bool inside = true;
  for (size_t i = 0; i < n; ++i)
    if (Cross(area[(i + 1) % n] - area[i], eye - area[i]) * sign < 0) inside = false;
  middle /= static_cast<float>(n);
  const Vector2 toMiddle = middle - eye;
  const float base = inside || glm::length(toMiddle) < 1e-6f ? 0.0f : std::atan2(toMiddle.y, toMiddle.x);
  auto relative = [&](const Vector2& p) {
    float a = std::atan2(p.y - eye.y, p.x - eye.x) - base;
    while (a > 3.14159265f) a -= 6.2831853f;
    while (a < -3.14159265f) a += 6.2831853f;
    return a;
  };
  float lo = -3.14159265f, hi = 3.14159265f, range = 0;
  if (!inside) {
    lo = hi = 0;
    for (const Vector2& p : area) {
      const float a = relative(p);
      lo = std::min(lo, a);
      hi = std::max(hi, a);
    }
  }
  for (const Vector2& p : area) range = std::max(range, glm::length(p - eye));
  range += 0.01f;

  // Between two neighbouring angles of this list the nearest wall edge and the area's two
  // boundary edges stay the same, so straight lines between the rays' ends are exact.
  static thread_local std::vector<float> angles = [] {
    std::vector<float> v;
    v.reserve(1024);
    return v;
  }();
  angles.clear();
  constexpr float kNudge = 1e-4f;
  auto add = [&](float a) {
    if (a >= lo && a <= hi) angles.push_back(a);
  };
  for (const Vector2& p : area) add(relative(p));
  for (const Footprint& f : blockers.footprints())
    for (const Vector2& p : f.corner) {
      if (glm::length(p - eye) > range) continue;
      const float a = relative(p);
      add(a - kNudge);
      add(a);
      add(a + kNudge);
    }
  add(lo);
  add(hi);
  if (inside) {
    // A full turn needs rays at least every quarter so no quad spans half the area.
    for (int k = -3; k <= 4; ++k) add(k * 0.7853982f);
  }
  std::sort(angles.begin(), angles.end());
  angles.erase(std::unique(angles.begin(), angles.end(), [](float a, float b) { return b - a < 1e-6f; }), angles.end());

  for (float a : angles) {
    const Vector2 dir(std::cos(a + base), std::sin(a + base));
    // The part of the ray inside the convex area.
    float enter = 0, exit = range;
    for (size_t i = 0; i < n; ++i) {
      const Vector2 p = area[i], e = area[(i + 1) % n] - p;
      // Inside is where the cross product has the area's winding sign.
      const float num = Cross(e, eye - p) * sign, den = Cross(e, dir) * sign;
      if (std::abs(den) < 1e-12f) {
        if (num < 0) exit = -1;
        continue;
      }
      const float t = -num / den;
      if (den > 0)
        enter = std::max(enter, t);
      else
        exit = std::min(exit, t);
    }
    float far = std::min(exit, blockers.Reach(eye, dir, range));
    if (far <= enter) far = enter;  // in the area but out of sight: a ray of no length
    nearPoints.push_back(eye + dir * enter);
    farPoints.push_back(eye + dir * far);
  }
  if (inside && !angles.empty()) {
    nearPoints.push_back(nearPoints.front());
    farPoints.push_back(farPoints.front());
  }
}

}  // namespace sight
