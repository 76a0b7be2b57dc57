#pragma once
// What the lit program draws: vertices with a normal and a colour, and the unit shapes that
// primitive meshes are scaled from. Shared by the per-object draws and the static buffers.
#include <algorithm>
#include <cmath>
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

inline void Upload(const std::vector<GpuVertex>& vertices, GLuint& buffer) {
  glGenBuffers(1, &buffer);
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(GpuVertex)), vertices.data(),
               GL_STATIC_DRAW);
}

}  // namespace heist::render
