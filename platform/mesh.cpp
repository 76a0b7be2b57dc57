#include "platform/mesh.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Shapes are built in a unit box (-0.5..0.5 on each axis) and then stretched to the mesh's size;
// normals are stretched by the inverse so they stay perpendicular to the surface.
struct Builder {
  MeshGeometry g;
  uint32_t Vertex(const Vector3& p, const Vector3& n) {
    g.positions.push_back(p);
    g.normals.push_back(n);
    return static_cast<uint32_t>(g.positions.size() - 1);
  }
  void Triangle(uint32_t a, uint32_t b, uint32_t c) { g.indices.insert(g.indices.end(), {a, b, c}); }
  void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {  // a b c d counter-clockwise
    Triangle(a, b, c);
    Triangle(a, c, d);
  }
};

void Box(Builder& b) {
  for (int axis = 0; axis < 3; ++axis)
    for (int side = -1; side <= 1; side += 2) {
      Vector3 n(0);
      n[axis] = static_cast<float>(side);
      // Two axes spanning the face so that u × v = n.
      Vector3 u(0), v(0);
      u[(axis + 1) % 3] = 1;
      v[(axis + 2) % 3] = 1;
      if (side < 0) std::swap(u, v);
      const Vector3 c = n * 0.5f;
      const uint32_t i0 = b.Vertex(c - u * 0.5f - v * 0.5f, n);
      const uint32_t i1 = b.Vertex(c + u * 0.5f - v * 0.5f, n);
      const uint32_t i2 = b.Vertex(c + u * 0.5f + v * 0.5f, n);
      const uint32_t i3 = b.Vertex(c - u * 0.5f + v * 0.5f, n);
      b.Quad(i0, i1, i2, i3);
    }
}

// A flat disc at height y facing up (+1) or down (-1).
void Disc(Builder& b, float y, int facing, int segments) {
  const Vector3 n(0, static_cast<float>(facing), 0);
  const uint32_t center = b.Vertex({0, y, 0}, n);
  const uint32_t first = static_cast<uint32_t>(b.g.positions.size());
  for (int i = 0; i <= segments; ++i) {
    const float a = glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(segments);
    b.Vertex({0.5f * std::cos(a), y, 0.5f * std::sin(a)}, n);
  }
  for (int i = 0; i < segments; ++i) {
    const uint32_t p = first + static_cast<uint32_t>(i), q = p + 1;
    if (facing > 0)
      b.Triangle(center, q, p);
    else
      b.Triangle(center, p, q);
  }
}

// The side of a cylinder or cone from radius r0 at the bottom to r1 at the top.
void Side(Builder& b, float r0, float r1, int segments) {
  const float slope = r0 - r1;  // radial part of the normal per unit of height
  const uint32_t first = static_cast<uint32_t>(b.g.positions.size());
  for (int i = 0; i <= segments; ++i) {
    const float a = glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(segments);
    const Vector3 radial(std::cos(a), 0, std::sin(a));
    const Vector3 n = glm::normalize(radial + Vector3(0, slope, 0));
    b.Vertex(radial * r0 + Vector3(0, -0.5f, 0), n);
    b.Vertex(radial * r1 + Vector3(0, 0.5f, 0), n);
  }
  for (int i = 0; i < segments; ++i) {
    const uint32_t lo = first + 2 * static_cast<uint32_t>(i), hi = lo + 1, lo2 = lo + 2, hi2 = lo + 3;
    b.Quad(lo, hi, hi2, lo2);
  }
}

// Rings of a sphere of radius 0.5 from latitude lat0 to lat1 (radians, -pi/2 at the bottom),
// shifted by yOffset; used whole for a sphere and in halves for a capsule's ends.
void SphereBand(Builder& b, float lat0, float lat1, int rings, int segments, float yOffset) {
  const uint32_t first = static_cast<uint32_t>(b.g.positions.size());
  for (int r = 0; r <= rings; ++r) {
    const float lat = lat0 + (lat1 - lat0) * static_cast<float>(r) / static_cast<float>(rings);
    for (int i = 0; i <= segments; ++i) {
      const float a = glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(segments);
      const Vector3 n(std::cos(lat) * std::cos(a), std::sin(lat), std::cos(lat) * std::sin(a));
      b.Vertex(n * 0.5f + Vector3(0, yOffset, 0), n);
    }
  }
  const uint32_t row = static_cast<uint32_t>(segments + 1);
  for (int r = 0; r < rings; ++r)
    for (int i = 0; i < segments; ++i) {
      const uint32_t lo = first + static_cast<uint32_t>(r) * row + static_cast<uint32_t>(i);
      b.Quad(lo, lo + row, lo + row + 1, lo + 1);
    }
}

}  // namespace

MeshGeometry Mesh::Geometry(int segments) const {
  segments = std::max(3, segments);
  const int rings = std::max(2, segments / 2);
  Builder b;
  Vector3 stretch = size;
  switch (primitive) {
    case PrimitiveType::Box: Box(b); break;
    case PrimitiveType::Cylinder:
      Side(b, 0.5f, 0.5f, segments);
      Disc(b, 0.5f, 1, segments);
      Disc(b, -0.5f, -1, segments);
      break;
    case PrimitiveType::Cone:
      Side(b, 0.5f, 0.0f, segments);
      Disc(b, -0.5f, -1, segments);
      break;
    case PrimitiveType::Sphere: SphereBand(b, -glm::half_pi<float>(), glm::half_pi<float>(), rings, segments, 0); break;
    case PrimitiveType::Capsule: {
      // Round ends of the capsule's own radius; only the middle stretches with the height. Built
      // in units of the width, then the height is fitted below.
      const float width = std::max(1e-6f, std::min(size.x, size.z));
      const float middle = std::max(0.0f, size.y / width - 1.0f);  // straight part, in widths
      SphereBand(b, -glm::half_pi<float>(), 0, rings / 2 + 1, segments, -middle * 0.5f);
      const uint32_t first = static_cast<uint32_t>(b.g.positions.size());
      Side(b, 0.5f, 0.5f, segments);
      for (uint32_t i = first; i < b.g.positions.size(); ++i) b.g.positions[i].y *= middle;
      SphereBand(b, 0, glm::half_pi<float>(), rings / 2 + 1, segments, middle * 0.5f);
      // Now 1 + middle widths tall; stretch to the size (a capsule shorter than wide squashes).
      const float tall = 1.0f + middle;
      stretch = Vector3(size.x, size.y / tall, size.z);
      break;
    }
    case PrimitiveType::Quad: {
      const Vector3 n(0, 0, -1);
      const uint32_t i0 = b.Vertex({-0.5f, -0.5f, 0}, n), i1 = b.Vertex({-0.5f, 0.5f, 0}, n);
      const uint32_t i2 = b.Vertex({0.5f, 0.5f, 0}, n), i3 = b.Vertex({0.5f, -0.5f, 0}, n);
      b.Quad(i0, i1, i2, i3);
      stretch = Vector3(size.x, size.y, 1);
      break;
    }
  }
  for (size_t i = 0; i < b.g.positions.size(); ++i) {
    b.g.positions[i] = center + b.g.positions[i] * stretch;
    const Vector3 inv(stretch.x != 0 ? 1 / stretch.x : 0, stretch.y != 0 ? 1 / stretch.y : 0,
                      stretch.z != 0 ? 1 / stretch.z : 0);
    const Vector3 n = b.g.normals[i] * inv;
    const float len = glm::length(n);
    b.g.normals[i] = len > 0 ? n / len : b.g.normals[i];
  }
  return std::move(b.g);
}

}  // namespace engine
