#pragma once
// Vectors, rotations and colours as the game and the SDK use them.
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

namespace engine {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;  // stored w, x, y, z; constructed as Quaternion(w, x, y, z)
using Matrix4 = glm::mat4;

/// A colour with red, green, blue and alpha from 0 to 1.
struct Color {
  float r = 0, g = 0, b = 0, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
  friend constexpr bool operator==(const Color&, const Color&) = default;
  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
  static constexpr Color Cyan() { return {0, 1, 1, 1}; }
  static constexpr Color Yellow() { return {1, 0.92f, 0.016f, 1}; }
};

inline Quaternion IdentityRotation() { return Quaternion(1, 0, 0, 0); }
/// Rotation from Euler angles in degrees, applied z, then x, then y (the engine convention).
Quaternion Euler(float xDeg, float yDeg, float zDeg);
Quaternion Euler(const Vector3& degrees);
/// Euler angles in degrees (0..360) of a rotation, inverse of Euler().
Vector3 EulerAngles(const Quaternion& q);
/// Rotation that looks along forward (+z) with the given up direction.
Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vector3(0, 1, 0));
/// Turns from a towards b by at most maxDegrees.
Quaternion RotateTowards(const Quaternion& a, const Quaternion& b, float maxDegrees);
float AngleBetween(const Quaternion& a, const Quaternion& b);  // degrees
float Lerp(float a, float b, float t);                           // t clamped to 0..1
float LerpUnclamped(float a, float b, float t);
float Clamp01(float v);
float MoveTowards(float current, float target, float maxDelta);
Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDelta);

}  // namespace engine
