#pragma once
// What the lit program draws: vertices with a normal and a colour, and the unit shapes that
// primitive meshes are scaled from. Shared by the per-object draws and the static buffers.
#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <utility>
#include <cstdint>
#include <vector>

#include "app/render/gl.h"
#include "platform/math.h"
#include "platform/mesh.h"

namespace heist::render {

inline engine::Vector3 Rgb(const engine::Color& c) { return {c.r, c.g, c.b}; }
inline constexpr int kRoundSegments = 24;

struct GpuVertex {
  engine::Vector3 position, normal;
  uint8_t color[4];
};

inline uint8_t Byte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); }

// Shapes are uploaded once at unit size and scaled by the model matrix; capsules, whose round
// ends keep their own radius, once per proportion, in quarter steps of height over width.
inline int MeshKey(const engine::Mesh& mesh, float* capsuleRatio) {
  const int type = static_cast<int>(mesh.primitive);
  *capsuleRatio = 1;
  if (mesh.primitive != engine::PrimitiveType::Capsule) return type * 1000;
  const float width = std::max(1e-4f, std::min(mesh.size.x, mesh.size.z));
  const int bucket = std::clamp(static_cast<int>(std::lround(mesh.size.y / width * 4)), 1, 400);
  *capsuleRatio = static_cast<float>(bucket) / 4.0f;
  return type * 1000 + bucket;
}

/// The unit shape of a mesh's key (see MeshKey), in its own units.
inline engine::MeshGeometry UnitGeometry(const engine::Mesh& mesh) {
  float ratio = 1;
  MeshKey(mesh, &ratio);
  return engine::Mesh::Primitive(mesh.primitive, engine::Vector3(1, ratio, 1)).Geometry(kRoundSegments);
}

/// Takes the unit shape to the mesh's size and place.
inline engine::Matrix4 MeshMatrix(const engine::Mesh& mesh) {
  float ratio = 1;
  MeshKey(mesh, &ratio);
  const engine::Vector3 size(mesh.size.x, mesh.size.y / ratio,
                             mesh.primitive == engine::PrimitiveType::Quad ? 1.0f : mesh.size.z);
  return glm::scale(glm::translate(engine::Matrix4(1), mesh.center), size);
}

/// True when the triangles (three positions each) close surfaces wound outwards: every edge is
/// met once each way, as the faces of a solid are, and every connected part encloses a positive
/// volume (a part wound inside out shows its back faces, which the lit program lights as fronts).
/// Such surfaces are never seen from their back.
inline bool IsClosed(const std::vector<engine::Vector3>& positions) {
  if (positions.size() < 12) return false;
  // The faces of a closed surface, weighted by their areas, sum to nothing: a quick way to turn
  // down the open ones (a ground of many thousand triangles) before welding their corners.
  glm::dvec3 sum(0);
  double total = 0;
  for (size_t t = 0; t + 2 < positions.size(); t += 3) {
    const glm::dvec3 a(positions[t]), b(positions[t + 1]), c(positions[t + 2]);
    const glm::dvec3 face = glm::cross(b - a, c - a);
    sum += face;
    total += glm::length(face);
  }
  if (glm::length(sum) > 1e-3 * total) return false;
  using Key = std::array<long, 3>;
  auto key = [](const engine::Vector3& p) {
    return Key{std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f)};
  };
  std::map<Key, size_t> ids;  // welded positions
  std::vector<size_t> vertex(positions.size());
  for (size_t i = 0; i < positions.size(); ++i) vertex[i] = ids.emplace(key(positions[i]), ids.size()).first->second;
  std::map<std::pair<size_t, size_t>, int> edges;  // a->b minus b->a, a < b
  std::vector<size_t> part(ids.size());
  for (size_t i = 0; i < part.size(); ++i) part[i] = i;
  auto root = [&](size_t v) {
    while (part[v] != v) v = part[v] = part[part[v]];
    return v;
  };
  for (size_t t = 0; t + 2 < positions.size(); t += 3)
    for (size_t k = 0; k < 3; ++k) {
      const size_t a = vertex[t + k], b = vertex[t + (k + 1) % 3];
      if (a == b) continue;
      if (a < b)
        ++edges[{a, b}];
      else
        --edges[{b, a}];
      part[root(a)] = root(b);
    }
  for (const auto& [edge, balance] : edges)
    if (balance != 0) return false;
  std::map<size_t, double> volume;  // six times each part's signed volume
  for (size_t t = 0; t + 2 < positions.size(); t += 3) {
    const glm::dvec3 a(positions[t]), b(positions[t + 1]), c(positions[t + 2]);
    volume[root(vertex[t])] += glm::dot(a, glm::cross(b, c));
  }
  for (const auto& [p, v] : volume)
    if (v <= 0) return false;
  return true;
}

inline void Upload(const std::vector<GpuVertex>& vertices, GLuint& buffer) {
  glGenBuffers(1, &buffer);
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(GpuVertex)), vertices.data(),
               GL_STATIC_DRAW);
}

}  // namespace heist::render
