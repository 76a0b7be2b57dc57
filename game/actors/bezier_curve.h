#pragma once
// The curve of the loot's flight into the bag.
#include "platform/math.h"

class BezierCurve {
 public:
  /// a + (b − a) × t, t not clamped.
  static engine::Vector3 Lerp(const engine::Vector3& a, const engine::Vector3& b, float t) { return a + (b - a) * t; }
  /// The quadratic Bézier curve from a to c with control point b.
  static engine::Vector3 QuadraticCurve(const engine::Vector3& a, const engine::Vector3& b, const engine::Vector3& c,
                                        float t) {
    return Lerp(Lerp(a, b, t), Lerp(b, c, t), t);
  }
};
