#pragma once
// An axis-aligned rectangle in screen pixels or canvas units, y up.
#include <algorithm>

#include "platform/math.h"

namespace engine {

/// x, y is the lower-left corner; width and height are never negative in rects the engine makes.
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;

  constexpr Rect() = default;
  constexpr Rect(float x_, float y_, float w_, float h_) : x(x_), y(y_), width(w_), height(h_) {}
  static Rect MinMax(float xMin, float yMin, float xMax, float yMax) { return {xMin, yMin, xMax - xMin, yMax - yMin}; }

  float xMin() const { return x; }
  float yMin() const { return y; }
  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
  Vector2 min() const { return {x, y}; }
  Vector2 max() const { return {x + width, y + height}; }
  Vector2 size() const { return {width, height}; }
  Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  /// Edges included, so a point on a shared border hits both neighbours, as a pointer ray expects.
  bool Contains(const Vector2& p) const { return p.x >= x && p.x <= xMax() && p.y >= y && p.y <= yMax(); }
  /// The overlap; an empty rect (zero size) at the nearer corner when they do not meet.
  Rect Intersect(const Rect& o) const {
    const float x0 = std::max(x, o.x), y0 = std::max(y, o.y);
    const float x1 = std::max(x0, std::min(xMax(), o.xMax())), y1 = std::max(y0, std::min(yMax(), o.yMax()));
    return MinMax(x0, y0, x1, y1);
  }
  friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace engine
