#pragma once
// Triangle meshes of the primitive shapes, made once on the CPU and uploaded by the renderer.
#include <cstdint>
#include <vector>

#include "platform/math.h"
#include "platform/mesh.h"

namespace heist::render {

struct MeshVertex {
  engine::Vector3 position;
  engine::Vector3 normal;  // outward, unit length
};

/// Indexed triangles.
struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<uint16_t> indices;
};

/// A primitive filling the unit box centred on the origin (−0.5..0.5 on each axis; a quad in the
/// x/y plane facing −z). Cylinders, cones and capsules stand along y. A capsule's caps are round
/// only for its own proportions, so it takes height / diameter (at least 1: a sphere).
MeshData BuildPrimitive(engine::PrimitiveType type, float capsuleHeightOverDiameter = 2.0f);

}  // namespace heist::render
