// Scenery marked static (floors, walls at their final height, furniture, the surroundings) is
// drawn from a few large buffers in world space, one draw per render layer, rim and glow, instead
// of one draw per mesh or model node: the software rasteriser and WebGL both pay for every call.
// What each buffer holds is checked against the scene every frame (the renderers, their places,
// meshes and colours), and the buffers are made again when anything differs.
#include <functional>
#include <map>
#include <tuple>

#include "app/render/frame_renderer.h"
#include "app/render/lit_geometry.h"
#include "app/render/palette.h"
#include "platform/game_object.h"
#include "platform/material.h"
#include "platform/model.h"
#include "platform/render_data.h"
#include "platform/world.h"

namespace heist::render {

using engine::Color;
using engine::Matrix4;
using engine::Vector3;
using engine::Vector4;

namespace {

// 16-bit indices (ES 2 and WebGL 1 have no others without an extension).
constexpr size_t kMaxVertices = 65535;

struct Look {
  Color color, glow;
  float tintShare;
};

Look LookOf(const engine::MeshRenderer& r) {
  const engine::Material* m = r.sharedMaterial().get();
  if (!m) return {palette::kDefaultSurface, Color(0, 0, 0, 1), 0};
  return {m->color, m->emission(), std::clamp(m->GetFloat("_ModelTint"), 0.0f, 1.0f)};
}

// The vertices of one layer, rim and glow, cut into buffers of at most kMaxVertices.
struct Builder {
  std::vector<GpuVertex> vertices;
  std::vector<uint16_t> indices;
  std::vector<engine::Bounds> parts;
};

// Floors after what stands on them (see BuildStatic), then layer, rim, glow, and whether back
// faces are culled.
using Key = std::tuple<bool, int, float, float, float, float, float, float, bool>;
constexpr float kFloorHeight = 0.3f;

}  // namespace

bool FrameRenderer::Batched(const engine::MeshRenderer& r) {
  if (!r.isStatic) return false;
  const engine::Material* m = r.sharedMaterial().get();
  if (m && (m->transparent || m->color.a < 0.999f)) return false;
  return r.GetComponent<engine::MeshFilter>() != nullptr;
}

void FrameRenderer::UpdateStatic() {
  bool same = staticWorld_ == engine::World::Generation();
  size_t i = 0;
  if (same)
    engine::MeshRenderer::ForEachActive([&](engine::MeshRenderer& r) {
      if (!same || !Batched(r)) return;
      if (i >= staticRecords_.size()) {
        same = false;
        return;
      }
      const StaticRecord& record = staticRecords_[i];
      const Look look = LookOf(r);
      same = record.renderer == &r && record.layer == r.gameObject()->layer() && record.color == look.color &&
             record.glow == look.glow && record.tintShare == look.tintShare &&
             staticMeshes_[i] == r.GetComponent<engine::MeshFilter>()->mesh &&
             record.placed == r.transform()->localToWorldMatrix();
      ++i;
    });
  if (same && i == staticRecords_.size()) return;
  BuildStatic();
}

void FrameRenderer::ReleaseStatic() {
  for (StaticBatch& b : staticBatches_) {
    glDeleteBuffers(1, &b.mesh.vertexBuffer);
    glDeleteBuffers(1, &b.mesh.indexBuffer);
  }
  staticBatches_.clear();
  staticRecords_.clear();
  staticMeshes_.clear();
  staticShadows_.clear();
  staticSparkles_.clear();
  litState_.vertexBuffer = litState_.indexBuffer = 0;
}

void FrameRenderer::BuildStatic() {
  ReleaseStatic();
  staticWorld_ = engine::World::Generation();
  std::map<Key, Builder> builders;
  std::map<int, engine::MeshGeometry> shapes;  // unit shapes by MeshKey

  auto finish = [&](const Key& key, Builder& b) {
    if (b.indices.empty()) return;
    StaticBatch batch;
    Upload(b.vertices, batch.mesh.vertexBuffer);
    glGenBuffers(1, &batch.mesh.indexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, batch.mesh.indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(b.indices.size() * sizeof(uint16_t)),
                 b.indices.data(), GL_STATIC_DRAW);
    batch.mesh.indexCount = static_cast<GLsizei>(b.indices.size());
    batch.layer = std::get<1>(key);
    batch.rim = Vector3(std::get<2>(key), std::get<3>(key), std::get<4>(key));
    batch.glow = Vector3(std::get<5>(key), std::get<6>(key), std::get<7>(key));
    batch.closed = std::get<8>(key);
    batch.floor = std::get<0>(key);
    batch.parts = std::move(b.parts);
    staticBatches_.push_back(batch);
    b.vertices.clear();
    b.indices.clear();
    b.parts.clear();
  };
  // Appends `count` vertices taken to the world by `m` (normals by its cofactors, as the lit
  // program does), each coloured by `color(i)`, and `indices` into them (or 0..count-1 in order),
  // wound counter-clockwise outside in the world even where `m` mirrors.
  using Colour = std::function<Color(size_t)>;
  std::function<void(const Key&, const Matrix4&, const std::vector<Vector3>&, const std::vector<Vector3>&,
                     const Colour&, const std::vector<uint32_t>*)>
      append;
  append = [&](const Key& key, const Matrix4& m, const std::vector<Vector3>& positions,
               const std::vector<Vector3>& normals, const Colour& color, const std::vector<uint32_t>* indices) {
    Builder& b = builders[key];
    const size_t count = positions.size();
    if (count == 0) return;
    if (count > kMaxVertices - kMaxVertices % 3 && !indices) {
      // A model node bigger than a buffer (triangle lists only): in slices of whole triangles.
      const size_t slice = kMaxVertices - kMaxVertices % 3;
      for (size_t from = 0; from < count; from += slice) {
        const size_t to = std::min(count, from + slice);
        const std::vector<Vector3> p(positions.begin() + from, positions.begin() + to),
            n(normals.begin() + from, normals.begin() + to);
        append(key, m, p, n, [&](size_t i) { return color(from + i); }, nullptr);
      }
      return;
    }
    if (count > kMaxVertices) return;  // no primitive shape is this large
    if (b.vertices.size() + count > kMaxVertices) finish(key, b);
    const glm::mat3 linear(m);
    const glm::mat3 cofactor(glm::cross(linear[1], linear[2]), glm::cross(linear[2], linear[0]),
                             glm::cross(linear[0], linear[1]));
    const size_t first = b.vertices.size();
    Vector3 lo(1e30f), hi(-1e30f);
    for (size_t i = 0; i < count; ++i) {
      const Vector3 n = cofactor * normals[i];
      const float length = glm::length(n);
      const Color c = color(i);
      const Vector3 p(m * Vector4(positions[i], 1));
      lo = glm::min(lo, p);
      hi = glm::max(hi, p);
      b.vertices.push_back({p, length > 0 ? n / length : n, {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)}});
    }
    b.parts.push_back(engine::Bounds::FromMinMax(lo, hi));
    const bool mirrored = glm::determinant(linear) < 0;
    const size_t n = indices ? indices->size() : count;
    for (size_t t = 0; t + 2 < n; t += 3)
      for (size_t k : {size_t{0}, mirrored ? size_t{2} : size_t{1}, mirrored ? size_t{1} : size_t{2}})
        b.indices.push_back(static_cast<uint16_t>(first + (indices ? (*indices)[t + k] : t + k)));
  };

  // Recorded in the order the scene lists them (as UpdateStatic compares), laid into the buffers
  // highest first: the cameras look down, so what stands up hides the floors under it, and the
  // depth test then skips the floor's pixels instead of filling them twice.
  std::vector<std::pair<float, size_t>> order;
  engine::MeshRenderer::ForEachActive([&](engine::MeshRenderer& r) {
    if (!Batched(r)) return;
    const Look look = LookOf(r);
    staticRecords_.push_back(
        {&r, r.gameObject()->layer(), r.transform()->localToWorldMatrix(), look.color, look.glow, look.tintShare});
    staticMeshes_.push_back(r.GetComponent<engine::MeshFilter>()->mesh);
    order.push_back({-r.bounds().max().y, order.size()});
  });
  std::stable_sort(order.begin(), order.end());
  for (const auto& [height, index] : order) {
    const StaticRecord& record = staticRecords_[index];
    const engine::Mesh& mesh = staticMeshes_[index];
    const Matrix4& placed = record.placed;
    const Look look{record.color, record.glow, record.tintShare};
    const int layer = record.layer;
    const Vector3 glow = Rgb(look.glow);
    const bool floor = -height < kFloorHeight;
    if (const GpuModel* drawn = ModelFor(mesh.model)) {
      // As DrawMesh and DrawModel place a model, unposed and still.
      const Color& c = look.color;
      const float k = look.tintShare;
      const Color tint(1 + (c.r - 1) * k, 1 + (c.g - 1) * k, 1 + (c.b - 1) * k, c.a);
      const Matrix4 base = glm::translate(placed, mesh.center - Vector3(0, mesh.size.y * 0.5f, 0));

      const std::vector<engine::ModelNode>& nodes = drawn->model->nodes;
      Matrix4 at[64];
      const size_t n = std::min<size_t>(nodes.size(), 64);
      for (size_t i = 0; i < n; ++i) {
        const Matrix4 local = nodes[i].LocalMatrix();
        at[i] = nodes[i].parent >= 0 ? at[nodes[i].parent] * local : base * local;
        if (nodes[i].positions.empty() || std::abs(glm::determinant(glm::mat3(at[i]))) < 1e-12f) continue;
        const std::vector<Color>& colors = nodes[i].colors;
        const Key key{floor, layer, 0.25f, 0.25f, 0.3f, glow.x, glow.y, glow.z, drawn->nodes[i].closed};
        append(key, at[i], nodes[i].positions, nodes[i].normals,
               [&](size_t v) {
                 const Color& vc = colors[v];
                 return Color(vc.r * tint.r, vc.g * tint.g, vc.b * tint.b, vc.a * tint.a);
               },
               nullptr);
      }
      const float scale = glm::length(Vector3(base[0]));
      if (drawn->standsOnOrigin && scale > 0.05f)
        staticShadows_.push_back({layer, {Vector3(base[3]), drawn->footprint * scale}});
      if (drawn->loot && scale > 0.05f) {
        const Vector3 top(base * Vector4(0, drawn->height * 0.9f, 0, 1));
        staticSparkles_.push_back(
            {layer, {top, drawn->footprint * scale * 0.9f, std::fmod(top.x * 1.7f + top.z * 2.3f, 6.283f)}});
      }
      continue;
    }
    const Matrix4 model = placed * MeshMatrix(mesh);
    if (std::abs(glm::determinant(glm::mat3(model))) < 1e-12f) continue;
    float ratio = 1;
    const int shapeKey = MeshKey(mesh, &ratio);
    auto shape = shapes.find(shapeKey);
    if (shape == shapes.end()) shape = shapes.emplace(shapeKey, UnitGeometry(mesh)).first;
    const Color color = look.color;
    append(Key{floor, layer, 0.0f, 0.0f, 0.0f, glow.x, glow.y, glow.z, mesh.primitive != engine::PrimitiveType::Quad},
           model, shape->second.positions,
           shape->second.normals, [&](size_t) { return color; }, &shape->second.indices);
  }
  for (auto& [key, b] : builders) finish(key, b);
  litState_.vertexBuffer = litState_.indexBuffer = 0;
}

void FrameRenderer::DrawStatic(uint32_t cullingMask, bool floors) {
  auto seen = [cullingMask](int layer) { return (cullingMask >> (layer & 31)) & 1u; };
  // World-space vertices with their colours baked in.
  for (const StaticBatch& b : staticBatches_)
    if (b.floor == floors && seen(b.layer)) {
      bool cull = b.closed && cullAllowed_;
      for (size_t i = 0; cull && i < b.parts.size(); ++i) cull = !EyeInside(b.parts[i]);
      IssueDraw({&b.mesh, Matrix4(1), Color(1, 1, 1, 1), b.glow, b.rim, cull ? (viewMirrors_ ? 2 : 1) : 0});
    }
  if (floors) return;
  for (const StaticShadow& s : staticShadows_)
    if (seen(s.layer)) blobs_.push_back(s.blob);
  for (const StaticSparkle& s : staticSparkles_)
    if (seen(s.layer)) sparkles_.push_back(s.sparkle);
}

}  // namespace heist::render
