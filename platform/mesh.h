#pragma once
// Meshes: every model is built from primitive shapes with sizes, so a mesh is its kind and its
// dimensions rather than a vertex list.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/bounds.h"
#include "platform/component.h"

namespace engine {

/// The primitive shapes. Cylinders, capsules and cones stand along local y (a cone's tip up); a
/// quad lies in the x/y plane facing -z.
enum class PrimitiveType { Box, Cylinder, Sphere, Capsule, Cone, Quad };

const char* PrimitiveName(PrimitiveType type);

/// Triangles of a mesh in its own units: counter-clockwise seen from outside, with outward unit
/// normals per vertex.
struct MeshGeometry {
  std::vector<Vector3> positions;
  std::vector<Vector3> normals;
  std::vector<uint32_t> indices;  // three per triangle
};

/// A primitive of a given size in its own units, centred on `center`.
struct Mesh {
  std::string name;
  PrimitiveType primitive = PrimitiveType::Box;
  Vector3 size{1, 1, 1};  // a quad ignores z
  Vector3 center{0, 0, 0};
  /// A model (platform/model.h) the renderer draws in the primitive's place, at the model's own
  /// size with its origin on the middle of the box's bottom face. The primitive still gives the
  /// bounds, the size rules read and the debug shape; empty draws the primitive.
  std::string model;

  static Mesh Primitive(PrimitiveType type, const Vector3& size = {1, 1, 1}, const Vector3& center = {0, 0, 0}) {
    return Mesh{PrimitiveName(type), type, size, center, {}};
  }
  /// Local bounds: the box that holds the shape.
  Bounds bounds() const { return Bounds(center, primitive == PrimitiveType::Quad ? Vector3(size.x, size.y, 0) : size); }
  /// The triangles that fill bounds(); round shapes use `segments` steps around (at least 3).
  MeshGeometry Geometry(int segments = 16) const;
  friend bool operator==(const Mesh&, const Mesh&) = default;
};

/// Holds the mesh a renderer on the same object draws.
class MeshFilter : public Component {
 public:
  Mesh mesh;
};

inline const char* PrimitiveName(PrimitiveType type) {
  switch (type) {
    case PrimitiveType::Box: return "Box";
    case PrimitiveType::Cylinder: return "Cylinder";
    case PrimitiveType::Sphere: return "Sphere";
    case PrimitiveType::Capsule: return "Capsule";
    case PrimitiveType::Cone: return "Cone";
    case PrimitiveType::Quad: return "Quad";
  }
  return "Box";
}

}  // namespace engine
