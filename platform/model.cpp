/*
 * Turns binary glTF files into flat lists of nodes with loose triangles, and lends the results out
 * by name. Get looks in the shared library first; on a miss LoadFile reads the bytes, Parse walks
 * the scene, and ReadPrimitive fills each node through Reader. Parents stand before their children
 * in the list, which RestMatrices and bounds rely on. One mutex guards the library's state, so a
 * function that already holds it must not call another that takes it.
 */
#include "platform/model.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <set>

#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#include <tiny_gltf.h>

#include <glm/gtx/matrix_decompose.hpp>

#include "platform/log.h"

namespace engine {

namespace {

struct Library {
  std::mutex mutex;
  std::string directory = "content/models";
  // Strong references: a file is parsed once and its model stays until the directory changes.
  std::map<std::string, std::shared_ptr<const Model>> loaded;
  // Names whose file did not load, so that a missing model costs one read and one warning rather
  // than one per Get.
  std::set<std::string> failed;
  std::map<std::string, std::weak_ptr<const Model>> made;  // lent by Keep, not from files
};

// Made on first use, so code running during static initialisation can already ask for models.
Library& library() {
  static Library l;
  return l;
}

// Models carry no images; the reader must still be given something to call.
bool NoImages(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int, void*) {
  return true;
}

// Reads element `i` of a float accessor of `n` components (normalised integers allowed, as
// vertex colours often are).
class Reader {
 public:
  // Makes all the range checks once, up front; each early return leaves ok_ false. Get checks
  // nothing, so callers must test ok() and stay below count(). `components` is a minimum: asking
  // for 3 also accepts a four-part colour. An accessor of -1, meaning absent, simply gives a
  // reader that is not ok.
  Reader(const tinygltf::Model& m, int accessor, int components) : ok_(false) {
    if (accessor < 0 || accessor >= static_cast<int>(m.accessors.size())) return;
    a_ = &m.accessors[static_cast<size_t>(accessor)];
    if (a_->bufferView < 0 || a_->bufferView >= static_cast<int>(m.bufferViews.size())) return;
    const tinygltf::BufferView& view = m.bufferViews[static_cast<size_t>(a_->bufferView)];
    if (view.buffer < 0 || view.buffer >= static_cast<int>(m.buffers.size())) return;
    const std::vector<unsigned char>& data = m.buffers[static_cast<size_t>(view.buffer)].data;
    size_ = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(a_->componentType));
    const int have = tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a_->type));
    if (size_ <= 0 || have < components) return;
    stride_ = a_->ByteStride(view);
    if (stride_ <= 0) return;
    base_ = data.data() + view.byteOffset + a_->byteOffset;
    // The last element needs only its own bytes, not a full stride: three positions of 12 bytes at
    // stride 16 take 2 * 16 + 12 = 44 bytes. Counting 48 would refuse valid interleaved data that
    // ends with the buffer.
    const size_t last = a_->count == 0 ? 0 : (a_->count - 1) * static_cast<size_t>(stride_) + have * size_;
    ok_ = view.byteOffset + a_->byteOffset + last <= data.size();
  }
  bool ok() const { return ok_; }
  size_t count() const { return ok_ ? a_->count : 0; }
  float Get(size_t i, int c) const {
    const unsigned char* p = base_ + i * static_cast<size_t>(stride_) + static_cast<size_t>(c * size_);
    switch (a_->componentType) {
      case TINYGLTF_COMPONENT_TYPE_FLOAT: {
        float f;
        // Copied rather than cast, because the bytes may not be aligned for a float.
        std::memcpy(&f, p, 4);
        return f;
      }
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return a_->normalized ? p[0] / 255.0f : p[0];
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
        uint16_t v;
        std::memcpy(&v, p, 2);
        return a_->normalized ? v / 65535.0f : v;
      }
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
        uint32_t v;
        std::memcpy(&v, p, 4);
        return static_cast<float>(v);
      }
      default: return 0;
    }
  }
  uint32_t Index(size_t i) const { return static_cast<uint32_t>(Get(i, 0)); }

 private:
  const tinygltf::Accessor* a_ = nullptr;
  const unsigned char* base_ = nullptr;
  bool ok_;
  int size_ = 0, stride_ = 0;
};

// Unrolls the primitive into triangles that share no vertices, each with one flat normal worked
// out from its corners; normals in the file are not read. It appends, so the primitives of one
// mesh gather in the same node. On false the node may already hold some triangles.
bool ReadPrimitive(const tinygltf::Model& m, const tinygltf::Primitive& prim, ModelNode& node, std::string& error) {
  if (prim.mode != TINYGLTF_MODE_TRIANGLES) return true;  // points and lines are not drawn
  auto pos = prim.attributes.find("POSITION");
  if (pos == prim.attributes.end()) {
    error = "a mesh of node \"" + node.name + "\" has no positions";
    return false;
  }
  const Reader positions(m, pos->second, 3);
  if (!positions.ok()) {
    error = "node \"" + node.name + "\": its positions lie outside the file's buffer";
    return false;
  }
  Color base = Color::White();
  if (prim.material >= 0 && prim.material < static_cast<int>(m.materials.size())) {
    const std::vector<double>& f = m.materials[static_cast<size_t>(prim.material)].pbrMetallicRoughness.baseColorFactor;
    if (f.size() == 4) base = Color(float(f[0]), float(f[1]), float(f[2]), float(f[3]));
  }
  auto col = prim.attributes.find("COLOR_0");
  // Without vertex colours the index is -1, the reader is not ok, and the material's base colour
  // is used alone.
  const Reader colors(m, col == prim.attributes.end() ? -1 : col->second, 3);
  const bool rgba = colors.ok() && m.accessors[static_cast<size_t>(col->second)].type == TINYGLTF_TYPE_VEC4;
  const Reader indices(m, prim.indices, 1);
  // A negative index accessor means the vertices are used in order, so an unusable reader is an
  // error only when indices were named.
  if (prim.indices >= 0 && !indices.ok()) {
    error = "node \"" + node.name + "\": its indices lie outside the file's buffer";
    return false;
  }
  const size_t count = prim.indices >= 0 ? indices.count() : positions.count();
  // Leftover vertices that make no whole triangle are dropped: a count of 7 gives triangles at 0
  // and 3. Adding to t, rather than subtracting from the unsigned count, keeps a count of 0 from
  // wrapping round.
  for (size_t t = 0; t + 2 < count; t += 3) {
    Vector3 p[3];
    Color c[3];
    for (int k = 0; k < 3; ++k) {
      const size_t v = prim.indices >= 0 ? indices.Index(t + static_cast<size_t>(k)) : t + static_cast<size_t>(k);
      // The indices come from the file and Get does no range check, so each one is tested before
      // it is used.
      if (v >= positions.count()) {
        error = "node \"" + node.name + "\": an index points past its vertices";
        return false;
      }
      p[k] = Vector3(positions.Get(v, 0), positions.Get(v, 1), positions.Get(v, 2));
      c[k] = base;
      if (colors.ok() && v < colors.count())
        c[k] = Color(base.r * colors.Get(v, 0), base.g * colors.Get(v, 1), base.b * colors.Get(v, 2),
                     base.a * (rgba ? colors.Get(v, 3) : 1.0f));
    }
    Vector3 n = glm::cross(p[1] - p[0], p[2] - p[0]);
    const float len = glm::length(n);
    // Also keeps the division below away from zero.
    if (len < 1e-12f) continue;  // a sliver with no face to light
    n /= len;
    for (int k = 0; k < 3; ++k) {
      node.positions.push_back(p[k]);
      node.normals.push_back(n);
      node.colors.push_back(c[k]);
    }
  }
  return true;
}

}  // namespace

Matrix4 ModelNode::LocalMatrix() const {
  // Read from right to left: a point is scaled, then turned, then moved into the parent's space.
  return glm::translate(Matrix4(1), translation) * glm::mat4_cast(rotation) * glm::scale(Matrix4(1), scale);
}

int Model::Find(const std::string& node) const {
  // When names repeat, the first node in list order is returned.
  for (size_t i = 0; i < nodes.size(); ++i)
    if (nodes[i].name == node) return static_cast<int>(i);
  return -1;
}

std::vector<Matrix4> Model::RestMatrices() const {
  std::vector<Matrix4> out(nodes.size());
  for (size_t i = 0; i < nodes.size(); ++i) {
    const ModelNode& n = nodes[i];
    // Uses the parent's finished matrix, so a parent must have a lower index than its child; Parse
    // builds the list that way.
    out[i] = n.parent >= 0 ? out[static_cast<size_t>(n.parent)] * n.LocalMatrix() : n.LocalMatrix();
  }
  return out;
}

Bounds Model::bounds() const {
  const std::vector<Matrix4> rest = RestMatrices();
  bool any = false;
  Vector3 lo(0), hi(0);
  for (size_t i = 0; i < nodes.size(); ++i)
    for (const Vector3& p : nodes[i].positions) {
      const Vector3 w(rest[i] * Vector4(p, 1));
      // The first vertex starts the box. Starting from the origin would stretch a model lying
      // between y = 2 and y = 3 down to 0. With no vertices both corners stay at the origin.
      lo = any ? glm::min(lo, w) : w;
      hi = any ? glm::max(hi, w) : w;
      any = true;
    }
  return Bounds::FromMinMax(lo, hi);
}

int Model::triangleCount() const {
  int n = 0;
  for (const ModelNode& node : nodes) n += node.triangleCount();
  return n;
}

// Replaces out.nodes and leaves the name alone. If a node turns out broken, the nodes read before
// it remain in `out`, so a caller must discard it on false.
bool Model::Parse(const std::vector<uint8_t>& glb, Model& out, std::string& error) {
  tinygltf::TinyGLTF loader;
  loader.SetImageLoader(NoImages, nullptr);
  tinygltf::Model m;
  std::string warning;
  error.clear();
  if (glb.empty() ||
      !loader.LoadBinaryFromMemory(&m, &error, &warning, glb.data(), static_cast<unsigned>(glb.size()))) {
    // Covers empty input, which never reaches the loader, and a loader that fails without a
    // message.
    if (error.empty()) error = "not a glTF binary";
    return false;
  }
  out.nodes.clear();
  if (m.scenes.empty()) {
    error = "the file has no scene";
    return false;
  }
  const tinygltf::Scene& scene = m.scenes[static_cast<size_t>(m.defaultScene >= 0 ? m.defaultScene : 0)];
  // Depth first from the scene's roots, so that a parent always comes before its children; a
  // node met twice (a cycle, or shared) is a broken file.
  std::vector<bool> seen(m.nodes.size(), false);
  std::vector<std::pair<int, int>> stack;  // glTF node, parent in out.nodes
  // Pushed in reverse so that they pop in file order: roots A, B go on as B, A, and A's whole
  // subtree is listed before B.
  for (auto it = scene.nodes.rbegin(); it != scene.nodes.rend(); ++it) stack.push_back({*it, -1});
  while (!stack.empty()) {
    const auto [index, parent] = stack.back();
    stack.pop_back();
    if (index < 0 || index >= static_cast<int>(m.nodes.size()) || seen[static_cast<size_t>(index)]) {
      error = "node " + std::to_string(index) + " is missing or reached twice";
      return false;
    }
    seen[static_cast<size_t>(index)] = true;
    const tinygltf::Node& src = m.nodes[static_cast<size_t>(index)];
    ModelNode node;
    node.name = src.name;
    node.parent = parent;
    if (src.matrix.size() == 16) {
      Matrix4 mat;
      // Both glTF and glm store matrices by columns, so the numbers keep their order.
      for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) mat[c][r] = static_cast<float>(src.matrix[static_cast<size_t>(c * 4 + r)]);
      glm::vec3 skew;
      glm::vec4 perspective;
      // Only scale, rotation and translation are kept; skew and perspective are dropped, as
      // LocalMatrix has no place for them.
      glm::decompose(mat, node.scale, node.rotation, node.translation, skew, perspective);
    } else {
      if (src.translation.size() == 3)
        node.translation = Vector3(float(src.translation[0]), float(src.translation[1]), float(src.translation[2]));
      if (src.rotation.size() == 4)  // glTF stores x, y, z, w
        node.rotation =
            Quaternion(float(src.rotation[3]), float(src.rotation[0]), float(src.rotation[1]), float(src.rotation[2]));
      if (src.scale.size() == 3) node.scale = Vector3(float(src.scale[0]), float(src.scale[1]), float(src.scale[2]));
    }
    if (src.mesh >= 0) {
      if (src.mesh >= static_cast<int>(m.meshes.size())) {
        error = "node \"" + node.name + "\" names a mesh that is not there";
        return false;
      }
      for (const tinygltf::Primitive& prim : m.meshes[static_cast<size_t>(src.mesh)].primitives)
        if (!ReadPrimitive(m, prim, node, error)) return false;
    }
    // The position in out.nodes, which follows the walk and can differ from the glTF index;
    // children must be given this one as parent.
    const int self = static_cast<int>(out.nodes.size());
    out.nodes.push_back(std::move(node));
    for (auto it = src.children.rbegin(); it != src.children.rend(); ++it) stack.push_back({*it, self});
  }
  return true;
}

bool Model::LoadFile(const std::string& path, Model& out, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + " cannot be read";
    return false;
  }
  // In one read (a character at a time showed in the window's start-up).
  in.seekg(0, std::ios::end);
  // tellg gives -1 on failure; held at 0 it cannot become a huge allocation, and the read below
  // then reports the error.
  std::vector<uint8_t> bytes(static_cast<size_t>(std::max<std::streamoff>(0, in.tellg())));
  in.seekg(0);
  if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
    error = path + " cannot be read";
    return false;
  }
  if (!Parse(bytes, out, error)) {
    error = path + ": " + error;
    return false;
  }
  return true;
}

void Model::SetDirectory(const std::string& directory) {
  Library& l = library();
  std::lock_guard lock(l.mutex);
  // Setting the same directory again keeps the loaded models and does not retry failed ones.
  if (l.directory == directory) return;
  l.directory = directory;
  // Models already handed out live on with their holders. Those in `made` stay listed, since they
  // do not depend on the directory.
  l.loaded.clear();
  l.failed.clear();
}

std::string Model::Directory() {
  Library& l = library();
  std::lock_guard lock(l.mutex);
  return l.directory;
}

bool Model::Exists(const std::string& name) {
  // Tells only that the file opens, not that it parses, and does not look at models lent by Keep.
  return !name.empty() && std::ifstream(Directory() + "/" + name + ".glb").good();
}

// The first living model of a name wins: if one is still held, it is returned and the argument is
// not stored, so callers should go on with the result. The library holds it weakly, so someone
// else must keep it alive.
std::shared_ptr<const Model> Model::Keep(std::shared_ptr<const Model> model) {
  if (!model) return nullptr;
  Library& l = library();
  std::lock_guard lock(l.mutex);
  std::weak_ptr<const Model>& slot = l.made[model->name];
  if (std::shared_ptr<const Model> held = slot.lock()) return held;
  slot = model;
  return model;
}

std::shared_ptr<const Model> Model::Get(const std::string& name) {
  Library& l = library();
  std::lock_guard lock(l.mutex);
  // Models made in code come first and hide a file of the same name while they live.
  if (auto it = l.made.find(name); it != l.made.end()) {
    if (std::shared_ptr<const Model> held = it->second.lock()) return held;
    l.made.erase(it);
    return nullptr;  // it was made in code: there is no file to read
  }
  if (auto it = l.loaded.find(name); it != l.loaded.end()) return it->second;
  if (name.empty() || l.failed.count(name)) return nullptr;
  auto model = std::make_shared<Model>();
  model->name = name;
  std::string error;
  // Reads l.directory directly, because Directory() would lock the mutex this thread already
  // holds. Keeping the lock during the load makes a second thread wait and then find the result,
  // instead of reading the file twice.
  if (!LoadFile(l.directory + "/" + name + ".glb", *model, error)) {
    l.failed.insert(name);
    Log::Warning("model \"" + name + "\" is not drawn: " + error);
    return nullptr;
  }
  return l.loaded.emplace(name, std::move(model)).first->second;
}

}  // namespace engine
