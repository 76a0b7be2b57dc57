#pragma once
// Models: node trees of coloured triangles read from glTF 2.0 binaries (content/models/*.glb).
// A model is immutable once read and shared by every world and renderer that draws it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/bounds.h"
#include "platform/math.h"

namespace engine {

/// One node of a model: its place in its parent, and its own triangles in its own space.
struct ModelNode {
  std::string name;
  int parent = -1;  // index in Model::nodes, always before this node; -1 for a root
  Vector3 translation{0, 0, 0};
  Quaternion rotation{1, 0, 0, 0};
  Vector3 scale{1, 1, 1};
  /// Three entries a triangle, counter-clockwise seen from outside; normals are the faces'
  /// (flat shading), colours the materials' base colours times any vertex colours.
  std::vector<Vector3> positions, normals;
  std::vector<Color> colors;

  Matrix4 LocalMatrix() const;
  int triangleCount() const { return static_cast<int>(positions.size() / 3); }
};

class Model {
 public:
  std::string name;
  std::vector<ModelNode> nodes;  // parents before their children

  /// The index of the first node with that name, or -1.
  int Find(const std::string& node) const;
  /// Each node's model-space matrix at rest (the product of the local matrices up to a root).
  std::vector<Matrix4> RestMatrices() const;
  /// The box around every triangle at rest, in model space; empty (zero) without triangles.
  Bounds bounds() const;
  int triangleCount() const;

  /// Reads a glTF binary from memory: the default scene's node tree and its triangle meshes
  /// (textures, skins and animations are not read). False with a reason on a broken file.
  static bool Parse(const std::vector<uint8_t>& glb, Model& out, std::string& error);
  /// Reads `<path>`; false with a reason when it is missing or broken.
  static bool LoadFile(const std::string& path, Model& out, std::string& error);

  /// Where Get looks: `<directory>/<name>.glb`. Set once at start-up (the content folder's
  /// "models"); "content/models" until then.
  static void SetDirectory(const std::string& directory);
  static std::string Directory();
  /// The model of that name, read on first use and kept for the process; null (with one log
  /// line a name) when it is missing or broken. Safe to call from several threads.
  static std::shared_ptr<const Model> Get(const std::string& name);
  /// True when `<directory>/<name>.glb` exists, without reading it.
  static bool Exists(const std::string& name);
  /// Lends a model made in code (scenery laid out for one house) its name for as long as someone
  /// holds the pointer returned, so that Get returns it and a renderer draws it as it draws a
  /// file. The name is the caller's to keep unique: while a model of that name is held, that one
  /// is returned in place of the new one. Names lent this way outlive SetDirectory.
  static std::shared_ptr<const Model> Keep(std::shared_ptr<const Model> model);
};

}  // namespace engine
