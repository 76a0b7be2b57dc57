// Oriented-box geometry: placement from a transform, bounds, point, ray and overlap tests.
#include <algorithm>
#include <cmath>

#include "platform/game_object.h"
#include "platform/physics.h"

namespace engine {

OrientedBox OrientedBox::FromTransform(const Transform& t, const Vector3& localCenter, const Vector3& localSize) {
  OrientedBox box;
  box.center = t.TransformPoint(localCenter);
  const Quaternion r = glm::normalize(t.rotation());
  box.axes[0] = r * Vector3(1, 0, 0);
  box.axes[1] = r * Vector3(0, 1, 0);
  box.axes[2] = r * Vector3(0, 0, 1);
  box.halfExtents = glm::abs(t.lossyScale() * localSize) * 0.5f;
  return box;
}

Bounds OrientedBox::AxisAligned() const {
  Vector3 e(0);
  for (int i = 0; i < 3; ++i) e += glm::abs(axes[i]) * halfExtents[i];
  return Bounds(center, e * 2.0f);
}

bool OrientedBox::Contains(const Vector3& p) const {
  const Vector3 d = p - center;
  for (int i = 0; i < 3; ++i)
    if (std::abs(glm::dot(d, axes[i])) > halfExtents[i]) return false;
  return true;
}

// Separating-axis test over the 15 candidate axes of two boxes.
bool OrientedBox::Overlaps(const OrientedBox& b) const {
  const OrientedBox& a = *this;
  // A small epsilon keeps near-parallel edge pairs from producing a null axis that separates
  // nothing but rounds to a false separation.
  constexpr float kEpsilon = 1e-6f;
  float R[3][3], absR[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      R[i][j] = glm::dot(a.axes[i], b.axes[j]);
      absR[i][j] = std::abs(R[i][j]) + kEpsilon;
    }
  const Vector3 d = b.center - a.center;
  const float t[3] = {glm::dot(d, a.axes[0]), glm::dot(d, a.axes[1]), glm::dot(d, a.axes[2])};
  const Vector3& ea = a.halfExtents;
  const Vector3& eb = b.halfExtents;

  for (int i = 0; i < 3; ++i) {
    const float rb = eb.x * absR[i][0] + eb.y * absR[i][1] + eb.z * absR[i][2];
    if (std::abs(t[i]) > ea[i] + rb) return false;
  }
  for (int j = 0; j < 3; ++j) {
    const float ra = ea.x * absR[0][j] + ea.y * absR[1][j] + ea.z * absR[2][j];
    const float tj = t[0] * R[0][j] + t[1] * R[1][j] + t[2] * R[2][j];
    if (std::abs(tj) > ra + eb[j]) return false;
  }
  for (int i = 0; i < 3; ++i) {
    const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      const float ra = ea[i1] * absR[i2][j] + ea[i2] * absR[i1][j];
      const float rb = eb[j1] * absR[i][j2] + eb[j2] * absR[i][j1];
      const float tl = t[i2] * R[i1][j] - t[i1] * R[i2][j];
      if (std::abs(tl) > ra + rb) return false;
    }
  }
  return true;
}

bool OrientedBox::Raycast(const Vector3& origin, const Vector3& dir, float maxDistance, float* distance,
                          Vector3* normal) const {
  const Vector3 rel = origin - center;
  float o[3], v[3];
  bool inside = true;
  for (int i = 0; i < 3; ++i) {
    o[i] = glm::dot(rel, axes[i]);
    v[i] = glm::dot(dir, axes[i]);
    inside = inside && std::abs(o[i]) <= halfExtents[i];
  }
  if (inside) return false;
  float tEnter = -std::numeric_limits<float>::infinity();
  float tExit = std::numeric_limits<float>::infinity();
  int enterAxis = -1;
  for (int i = 0; i < 3; ++i) {
    const float h = halfExtents[i];
    if (std::abs(v[i]) < 1e-12f) {
      if (std::abs(o[i]) > h) return false;  // parallel to this slab and outside it
      continue;
    }
    float t1 = (-h - o[i]) / v[i];
    float t2 = (h - o[i]) / v[i];
    if (t1 > t2) std::swap(t1, t2);
    if (t1 > tEnter) {
      tEnter = t1;
      enterAxis = i;
    }
    tExit = std::min(tExit, t2);
    if (tEnter > tExit) return false;
  }
  // Outside on some axis, so the entry is on a slab face and not behind the origin when it hits.
  if (enterAxis < 0 || tExit < 0 || tEnter < 0 || tEnter > maxDistance) return false;
  if (distance) *distance = tEnter;
  if (normal) *normal = v[enterAxis] > 0 ? -axes[enterAxis] : axes[enterAxis];
  return true;
}

}  // namespace engine
