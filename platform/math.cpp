/*
 * Builds rotations and moves values by steps on top of glm. Euler and EulerAngles must keep to the
 * same y * x * z product, and the stepping functions return the target itself once it is within
 * reach, so repeated calls arrive exactly.
 */
#include "platform/math.h"

#include <algorithm>
#include <cmath>

namespace engine {

Quaternion Euler(float xDeg, float yDeg, float zDeg) {
  const Quaternion qx = glm::angleAxis(glm::radians(xDeg), Vector3(1, 0, 0));
  const Quaternion qy = glm::angleAxis(glm::radians(yDeg), Vector3(0, 1, 0));
  const Quaternion qz = glm::angleAxis(glm::radians(zDeg), Vector3(0, 0, 1));
  return glm::normalize(qy * qx * qz);
}

Quaternion Euler(const Vector3& d) { return Euler(d.x, d.y, d.z); }

Vector3 EulerAngles(const Quaternion& q) {
  // Inverse of y * x * z order.
  const Matrix4 m = glm::toMat4(q);
  // In the y * x * z product the third column is (cos x sin y, -sin x, cos x cos y), which gives x
  // and y.
  const float sx = -m[2][1];
  float x, y, z;
  if (std::abs(sx) < 0.9999f) {
    x = std::asin(std::clamp(sx, -1.0f, 1.0f));
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // At x = ±90 degrees y and z turn about the same axis, so z is fixed at 0 and y takes the
    // whole turn.
    x = sx > 0 ? glm::half_pi<float>() : -glm::half_pi<float>();
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0;
  }
  auto wrap = [](float rad) {
    float deg = glm::degrees(rad);
    deg = std::fmod(deg, 360.0f);
    return deg < 0 ? deg + 360.0f : deg;
  };
  return {wrap(x), wrap(y), wrap(z)};
}

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
  if (glm::length(forward) < 1e-6f) return IdentityRotation();
  const Vector3 f = glm::normalize(forward);
  Vector3 r = glm::cross(up, f);
  // Looking straight up with the default up leaves no sideways direction, so +z stands in and r
  // becomes -x.
  if (glm::length(r) < 1e-6f) r = glm::cross(Vector3(0, 0, 1), f);
  r = glm::normalize(r);
  const Vector3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);
  return glm::normalize(glm::quat_cast(m));
}

float AngleBetween(const Quaternion& a, const Quaternion& b) {
  // q and -q are the same rotation, hence abs; min keeps rounding from pushing acos out of its
  // range.
  const float d = std::min(std::abs(glm::dot(a, b)), 1.0f);
  return glm::degrees(2.0f * std::acos(d));
}

Quaternion RotateTowards(const Quaternion& a, const Quaternion& b, float maxDegrees) {
  const float angle = AngleBetween(a, b);
  if (angle <= 1e-4f || angle <= maxDegrees) return b;
  // With 90 degrees to go and a limit of 30, t is 1/3.
  return glm::slerp(a, b, std::min(1.0f, maxDegrees / angle));
}

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
float Lerp(float a, float b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }

float MoveTowards(float current, float target, float maxDelta) {
  if (std::abs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}

Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDelta) {
  const Vector3 d = target - current;
  const float len = glm::length(d);
  if (len <= maxDelta || len == 0.0f) return target;
  return current + d / len * maxDelta;
}

}  // namespace engine
