#include "app/render/mesh_builder.h"

#include <algorithm>
#include <cmath>

namespace heist::render {
namespace {

using engine::Vector3;
constexpr float kPi = 3.14159265358979f;
constexpr int kSegments = 24;

void Quad(MeshData& m, Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3 n) {
  const auto base = static_cast<uint16_t>(m.vertices.size());
  for (const Vector3& p : {a, b, c, d}) m.vertices.push_back({p, n});
  for (int i : {0, 1, 2, 0, 2, 3}) m.indices.push_back(static_cast<uint16_t>(base + i));
}

void Box(MeshData& m) {
  const float h = 0.5f;
  for (int axis = 0; axis < 3; ++axis) {
    for (float s : {-1.0f, 1.0f}) {
      Vector3 n(0), u(0), v(0);
      n[axis] = s;
      u[(axis + 1) % 3] = h;
      v[(axis + 2) % 3] = h;
      const Vector3 c = n * h;
      Quad(m, c - u - v, c + u - v, c + u + v, c - u + v, n);
    }
  }
}

// A surface of revolution about y: `profile` gives (radius, y) pairs from bottom to top, with the
// outward normal in the (r, y) plane.
struct ProfilePoint {
  float radius, y, nr, ny;
};
void Revolve(MeshData& m, const std::vector<ProfilePoint>& profile) {
  const auto base = static_cast<uint16_t>(m.vertices.size());
  const int rows = static_cast<int>(profile.size());
  for (const ProfilePoint& p : profile) {
    for (int s = 0; s <= kSegments; ++s) {
      const float a = 2 * kPi * static_cast<float>(s) / kSegments;
      const float c = std::cos(a), sn = std::sin(a);
      m.vertices.push_back({{p.radius * c, p.y, p.radius * sn}, glm::normalize(Vector3(p.nr * c, p.ny, p.nr * sn))});
    }
  }
  const int stride = kSegments + 1;
  for (int r = 0; r + 1 < rows; ++r)
    for (int s = 0; s < kSegments; ++s) {
      const int i0 = base + r * stride + s, i1 = i0 + 1, i2 = i0 + stride, i3 = i2 + 1;
      for (int i : {i0, i2, i1, i1, i2, i3}) m.indices.push_back(static_cast<uint16_t>(i));
    }
}

void Disc(MeshData& m, float y, float radius, float ny) {
  const auto centre = static_cast<uint16_t>(m.vertices.size());
  m.vertices.push_back({{0, y, 0}, {0, ny, 0}});
  for (int s = 0; s <= kSegments; ++s) {
    const float a = 2 * kPi * static_cast<float>(s) / kSegments;
    m.vertices.push_back({{radius * std::cos(a), y, radius * std::sin(a)}, {0, ny, 0}});
  }
  for (int s = 0; s < kSegments; ++s) {
    m.indices.push_back(centre);
    m.indices.push_back(static_cast<uint16_t>(centre + 1 + s));
    m.indices.push_back(static_cast<uint16_t>(centre + 2 + s));
  }
}

// Rows of a sphere of radius r centred at height cy, from latitude lat0 to lat1 (radians, −π/2
// at the bottom).
void SphereRows(std::vector<ProfilePoint>& out, float r, float cy, float lat0, float lat1, int rows) {
  for (int i = 0; i <= rows; ++i) {
    const float lat = lat0 + (lat1 - lat0) * static_cast<float>(i) / rows;
    out.push_back({r * std::cos(lat), cy + r * std::sin(lat), std::cos(lat), std::sin(lat)});
  }
}

}  // namespace

MeshData BuildPrimitive(engine::PrimitiveType type, float capsuleHeightOverDiameter) {
  MeshData m;
  switch (type) {
    case engine::PrimitiveType::Box: Box(m); break;
    case engine::PrimitiveType::Quad:
      Quad(m, {-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}, {0, 0, -1});
      break;
    case engine::PrimitiveType::Cylinder:
      Revolve(m, {{0.5f, -0.5f, 1, 0}, {0.5f, 0.5f, 1, 0}});
      Disc(m, 0.5f, 0.5f, 1);
      Disc(m, -0.5f, 0.5f, -1);
      break;
    case engine::PrimitiveType::Cone: {
      // Side normals lean up by the slope: radius 0.5 over height 1.
      const Vector3 n = glm::normalize(Vector3(1, 0.5f, 0));
      Revolve(m, {{0.5f, -0.5f, n.x, n.y}, {0.0f, 0.5f, n.x, n.y}});
      Disc(m, -0.5f, 0.5f, -1);
      break;
    }
    case engine::PrimitiveType::Sphere: {
      std::vector<ProfilePoint> rows;
      SphereRows(rows, 0.5f, 0, -kPi / 2, kPi / 2, 16);
      Revolve(m, rows);
      break;
    }
    case engine::PrimitiveType::Capsule: {
      // In units of the diameter; squeezed into the unit box afterwards by the height.
      const float ratio = std::max(1.0f, capsuleHeightOverDiameter);
      const float half = ratio * 0.5f - 0.5f;  // centre of each cap
      std::vector<ProfilePoint> rows;
      SphereRows(rows, 0.5f, -half, -kPi / 2, 0, 8);
      SphereRows(rows, 0.5f, half, 0, kPi / 2, 8);
      Revolve(m, rows);
      // Normals get the inverse of the squeeze, so that the renderer's scale back to the real
      // height gives the round caps' own normals.
      for (MeshVertex& v : m.vertices) {
        v.position.y /= ratio;
        v.normal = glm::normalize(Vector3(v.normal.x, v.normal.y * ratio, v.normal.z));
      }
      break;
    }
  }
  return m;
}

}  // namespace heist::render
