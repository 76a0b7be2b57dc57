/*
 * Renders the current world with OpenGL ES: Init builds the programs, font atlas and primitive
 * meshes, and Render then draws each active camera before the interface. DrawCamera queues opaque
 * draws, sorts and issues them against the depth buffer, then blends translucent items back to
 * front, switching between the lit program and the batched flat one. Meshes and models are
 * uploaded on first use and cached in maps. The members litState_, cull_ and arraysOn_ mirror the
 * GL context so that redundant calls can be skipped, so code that changes such state directly must
 * update them too. Render does nothing until Init has succeeded.
 */
#include "app/render/frame_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include <glm/gtc/type_ptr.hpp>

#include "app/render/debug_draw.h"
#include "app/render/lit_geometry.h"
#include "app/render/palette.h"
#include "app/render/shaders.h"
#include "platform/camera.h"
#include "platform/game_object.h"
#include "platform/line_renderer.h"
#include "platform/material.h"
#include "platform/model.h"
#include "platform/particles.h"
#include "platform/render_data.h"
#include "platform/strip_renderer.h"
#include "platform/text3d.h"
#include "platform/time.h"
#include "platform/world.h"

namespace heist::render {

using engine::Color;
using engine::Matrix4;
using engine::Vector3;
using engine::Vector4;

namespace {

// Feeds debug lines into the flat batch. It keeps a reference to the batch, which must outlive it,
// and gives both ends the atlas's white texel so that a line shows its own colour.
class LineCollector final : public DebugDraw {
 public:
  LineCollector(FlatBatch& batch, engine::Vector2 white) : batch_(batch), white_(white) {}
  void Line(const Vector3& a, const Vector3& b, const Color& color) override { batch_.Line(a, b, color, white_); }

 private:
  FlatBatch& batch_;
  engine::Vector2 white_;
};

}  // namespace

// Needs the GL context current, since it deletes buffers and textures. Model nodes are drawn
// without indices, so they have no index buffer to delete, and a node without geometry keeps
// vertexBuffer 0 and is passed over.
FrameRenderer::~FrameRenderer() {
  ReleaseStatic();
  for (auto& [key, m] : meshes_) {
    glDeleteBuffers(1, &m.vertexBuffer);
    glDeleteBuffers(1, &m.indexBuffer);
  }
  for (auto& [name, model] : models_)
    for (GpuMesh& m : model.nodes)
      if (m.vertexBuffer) glDeleteBuffers(1, &m.vertexBuffer);
  if (atlasTexture_) glDeleteTextures(1, &atlasTexture_);
}

// Any early return leaves ready_ false, so a renderer whose set-up failed draws nothing when
// Render is called.
bool FrameRenderer::Init(std::string& error) {
  if (!lit_.Build(shaders::kLitVertex, shaders::kLitFragment, {"aPosition", "aNormal", "aColor"}, error)) return false;
  if (!flat_.Build(shaders::kFlatVertex, shaders::kFlatFragment, {"aPosition", "aUv", "aColor", "aShape", "aParam"},
                   error))
    return false;
  // Shares the flat program's vertex shader and attribute list, so one FlatBatch can be flushed
  // through either program.
  if (!dots_.Build(shaders::kFlatVertex, shaders::kDotFragment, {"aPosition", "aUv", "aColor", "aShape", "aParam"},
                   error))
    return false;
  dotsViewProjection_ = dots_.Uniform("uViewProjection");
  const GLuint p = lit_.id();
  // Filled by position: the order here must match the order of the fields in LitUniforms, or
  // locations land in the wrong members without a compile error.
  litU_ = {glGetUniformLocation(p, "uModel"),
           glGetUniformLocation(p, "uViewProjection"),
           glGetUniformLocation(p, "uColor"),
           glGetUniformLocation(p, "uEmission"),
           glGetUniformLocation(p, "uEye"),
           glGetUniformLocation(p, "uLightDirection"),
           glGetUniformLocation(p, "uLightColor"),
           glGetUniformLocation(p, "uSkyColor"),
           glGetUniformLocation(p, "uGroundColor"),
           glGetUniformLocation(p, "uRim")};
  flatViewProjection_ = flat_.Uniform("uViewProjection");
  flatAtlas_ = flat_.Uniform("uAtlas");

  if (!font_.LoadDefault(error)) return false;
  glGenTextures(1, &atlasTexture_);
  glBindTexture(GL_TEXTURE_2D, atlasTexture_);
  // The atlas has one byte per texel and its rows are packed tightly. GL's default alignment of 4
  // would expect padding after a row whose width is not a multiple of 4.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA, FontAtlas::kAtlasSize, FontAtlas::kAtlasSize, 0, GL_ALPHA, GL_UNSIGNED_BYTE,
               font_.pixels().data());
  // Just level 0 is uploaded, and GL's default minifying filter needs mipmaps: without this
  // setting the texture would be incomplete and could not be sampled properly.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // The batch shares arraysOn_ with UseLit, so both agree on how many vertex arrays are enabled
  // when drawing passes from one to the other.
  batch_.Init(&arraysOn_);
  // Builds the common primitives now, so their upload cost and any GL error fall in set-up, where
  // the check below catches them, and not in the first frame.
  for (auto type : {engine::PrimitiveType::Box, engine::PrimitiveType::Cylinder, engine::PrimitiveType::Sphere,
                    engine::PrimitiveType::Cone, engine::PrimitiveType::Quad})
    MeshFor(engine::Mesh::Primitive(type));
  ready_ = CheckGl("renderer set-up");
  if (!ready_) error = "the GL driver reported an error while the renderer was set up";
  return ready_;
}

// Finds the buffers by MeshKey or builds them from the unit geometry; DrawShape applies the
// shape's own matrix at draw time. The reference stays valid as more meshes are added, because
// std::map does not move its elements, and queued draws rely on that when they keep a pointer to
// it.
const FrameRenderer::GpuMesh& FrameRenderer::MeshFor(const engine::Mesh& mesh) {
  float ratio = 1;
  const int key = MeshKey(mesh, &ratio);
  if (auto it = meshes_.find(key); it != meshes_.end()) return it->second;
  const engine::MeshGeometry geometry = UnitGeometry(mesh);
  std::vector<GpuVertex> vertices(geometry.positions.size());
  for (size_t i = 0; i < vertices.size(); ++i)
    vertices[i] = {geometry.positions[i], geometry.normals[i], {255, 255, 255, 255}};
  // 16-bit indices: ES 2 and WebGL 1 have no others without an extension.
  std::vector<uint16_t> indices(geometry.indices.begin(), geometry.indices.end());
  GpuMesh gpu;
  Upload(vertices, gpu.vertexBuffer);
  glGenBuffers(1, &gpu.indexBuffer);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indexBuffer);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint16_t)), indices.data(),
               GL_STATIC_DRAW);
  gpu.indexCount = static_cast<GLsizei>(indices.size());
  // A quad has an edge and can be seen from behind, so it must keep both faces; the other
  // primitives count as closed.
  gpu.closed = mesh.primitive != engine::PrimitiveType::Quad;
  // Forgetting the index buffer is enough here: attribute pointers remember the vertex buffer they
  // were set with, whereas glDrawElements reads whichever index buffer is bound.
  litState_.indexBuffer = 0;  // the new one is bound now
  return meshes_.emplace(key, gpu).first->second;
}

// Returns null for an empty name or a model that could not be loaded. The null model left in the
// map marks an earlier failure, so later calls return at once.
const FrameRenderer::GpuModel* FrameRenderer::ModelFor(const std::string& name) {
  if (name.empty()) return nullptr;
  if (auto it = models_.find(name); it != models_.end()) return it->second.model ? &it->second : nullptr;
  GpuModel& gpu = models_[name];  // kept empty when the file is missing, so it is looked for once
  gpu.model = engine::Model::Get(name);
  if (!gpu.model) return nullptr;
  gpu.rest = gpu.model->RestMatrices();
  // Positions, normals and colours are read by the same index, so a node must supply as many
  // normals and colours as positions.
  for (const engine::ModelNode& node : gpu.model->nodes) {
    GpuMesh mesh;
    if (!node.positions.empty()) {
      std::vector<GpuVertex> vertices(node.positions.size());
      for (size_t i = 0; i < vertices.size(); ++i) {
        const Color& c = node.colors[i];
        vertices[i] = {node.positions[i], node.normals[i], {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)}};
      }
      Upload(vertices, mesh.vertexBuffer);
      mesh.vertexCount = static_cast<GLsizei>(vertices.size());
      mesh.closed = IsClosed(node.positions);
    }
    // Pushed even when the node has no geometry, so that index i means the same node here and in
    // the model's own list; DrawModel walks both together.
    gpu.nodes.push_back(mesh);
  }
  const engine::Bounds b = gpu.model->bounds();
  // A small dip below the origin is tolerated: a lowest point of -0.02 still counts as standing,
  // one of -0.3 does not.
  gpu.standsOnOrigin = b.min().y > -0.05f;
  // The larger horizontal half-size plus a tenth: extents of 0.5 by 0.3 give a radius of 0.55.
  gpu.footprint = std::max(b.extents.x, b.extents.z) * 1.1f;
  gpu.height = b.max().y;
  // Searching backwards from position 0 can match just at the start, so this is a prefix test.
  gpu.loot = name.rfind("loot_", 0) == 0;
  return &gpu;
}

// Puts the GL state and its cached copies back to known values first, since another user of the
// context may have changed them between frames.
void FrameRenderer::Render(int width, int height) {
  if (!ready_ || !engine::World::Exists()) return;
  framebufferWidth_ = width;
  framebufferHeight_ = height;
  engine::World& world = engine::World::Current();
  // Framebuffer pixels per world screen unit: 2560 pixels over a screen width of 1280 give 2. The
  // floor of 1 prevents a division by zero while the screen has no size.
  uiScaleX_ = static_cast<float>(width) / static_cast<float>(std::max(1, world.screenWidth()));
  uiScaleY_ = static_cast<float>(height) / static_cast<float>(std::max(1, world.screenHeight()));
  glViewport(0, 0, width, height);
  // A scissor rectangle left on would also limit the clear below.
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_CULL_FACE);
  glFrontFace(GL_CCW);
  cull_ = 0;
  clipOn_ = false;
  // glClear obeys the depth mask, so with writes off the old depth values would survive the clear.
  glDepthMask(GL_TRUE);
  glClearColor(0.17f, 0.23f, 0.33f, 1);
  glClearDepthf(1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // Comes before the cameras because DrawCamera draws the static buffers through DrawStatic.
  UpdateStatic();
  engine::Camera::ForEachActive([&](engine::Camera& camera) { DrawCamera(camera); });
  DrawUi(width, height);
  UseArrays(arraysOn_, 0);  // the context as it was found, for whoever draws next
  CheckGl("frame");
}

// The first active directional light found becomes the sun and further ones are ignored; with
// none, a fixed slanting light stands in. Sky and ground colours come from the palette in both
// cases.
FrameRenderer::Lighting FrameRenderer::SceneLighting() const {
  Lighting l;
  bool sun = false;
  engine::Light::ForEachActive([&](engine::Light& light) {
    if (light.type != engine::LightType::Directional || sun) return;
    sun = true;
    l.direction = glm::normalize(light.transform()->forward());
    l.color = Rgb(light.color) * light.intensity * 0.7f;
  });
  if (!sun) {
    l.direction = glm::normalize(Vector3(-0.3f, -1.0f, 0.45f));
    l.color = Rgb(palette::kSun) * 0.55f;
  }
  l.sky = Rgb(palette::kSky) * 0.72f;
  l.ground = Rgb(palette::kGround) * 0.75f;
  return l;
}

// Cached colour and glow stay true across program switches, because a GL program keeps its uniform
// values. The rim is set to zero here in both the cache and the program.
void FrameRenderer::UseLit(const Matrix4& viewProjection, const Vector4& eye, const Lighting& l) {
  lit_.Use();
  UseArrays(arraysOn_, 3);
  // The flat program's draws moved the attribute pointers and the buffer bindings.
  litState_.vertexBuffer = litState_.indexBuffer = 0;
  glUniformMatrix4fv(litU_.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
  glUniform4fv(litU_.eye, 1, glm::value_ptr(eye));
  glUniform3fv(litU_.lightDirection, 1, glm::value_ptr(l.direction));
  glUniform3fv(litU_.lightColor, 1, glm::value_ptr(l.color));
  glUniform3fv(litU_.sky, 1, glm::value_ptr(l.sky));
  glUniform3fv(litU_.ground, 1, glm::value_ptr(l.ground));
  rim_ = Vector3(0);
  litState_.rim = rim_;
  glUniform3fv(litU_.rim, 1, glm::value_ptr(rim_));
}

// Touches just what differs: going from 1 to 2 changes the front-face winding alone, and going
// from 0 also enables culling. The winding is left as it was when culling goes off, since the next
// non-zero mode sets it again.
void FrameRenderer::UseCull(int cull) {
  if (cull == cull_) return;
  if (cull == 0) glDisable(GL_CULL_FACE);
  if (cull_ == 0) glEnable(GL_CULL_FACE);
  if (cull != 0) glFrontFace(cull == 1 ? GL_CCW : GL_CW);
  cull_ = cull;
}

// Culling goes off because flat quads may face either way; a sprite with flipX set, for instance,
// has its winding reversed.
void FrameRenderer::UseFlat(const Matrix4& viewProjection) {
  UseCull(0);
  flat_.Use();
  glUniformMatrix4fv(flatViewProjection_, 1, GL_FALSE, glm::value_ptr(viewProjection));
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, atlasTexture_);
  glUniform1i(flatAtlas_, 0);
}

void FrameRenderer::UseDots(const Matrix4& viewProjection) {
  UseCull(0);
  dots_.Use();
  glUniformMatrix4fv(dotsViewProjection_, 1, GL_FALSE, glm::value_ptr(viewProjection));
}

// Measures the distance from the eye to the box, zero inside it, and compares squares to save a
// root. With extents of 1 and the eye 3 from the centre along x, d is (2, 0, 0) and its square 4,
// so a reach of 0.3 (0.09) says outside.
bool FrameRenderer::EyeInside(const engine::Bounds& box) const {
  const Vector3 d = glm::max(glm::abs(eye_ - box.center) - box.extents, Vector3(0));
  return glm::dot(d, d) <= eyeReach_ * eyeReach_;
}

// Draws a mesh as the model it names, or as its primitive shape when ModelFor gives none. The
// result goes to the opaque queue or straight to GL, depending on queueOpaque_.
void FrameRenderer::DrawMesh(const engine::MeshRenderer& renderer, const Matrix4& parent) {
  const auto* filter = renderer.GetComponent<engine::MeshFilter>();
  if (!filter) return;
  // Seen from inside, a closed surface shows its back faces: keep them for this mesh.
  const bool cullAllowed = cullAllowed_;
  if (queueOpaque_ && cullAllowed_ && EyeInside(renderer.bounds())) cullAllowed_ = false;
  // Puts the flag back on both ways out of the function, so one mesh around the eye does not turn
  // culling off for those after it.
  struct Restore {
    bool& flag;
    bool value;
    ~Restore() { flag = value; }
  } restore{cullAllowed_, cullAllowed};
  const Pose* pose = PoseOf(renderer);
  // Matrices apply from right to left: the mesh's own placement, then the parent, then the move
  // from rest to pose.
  const Matrix4 model = (pose ? pose->restToPosed : Matrix4(1)) * parent * renderer.transform()->localToWorldMatrix();
  const engine::Material* material = renderer.sharedMaterial().get();
  const Color color = material ? material->color : palette::kDefaultSurface;
  const Color glow = material ? material->emission() : Color(0, 0, 0, 1);
  const engine::Mesh& mesh = filter->mesh;
  if (const GpuModel* drawn = ModelFor(mesh.model)) {
    // The model stands on the bottom of the mesh's box, at its own size; the material tints it
    // only as far as it asks (a golden item), and lends it its glow.
    const float tintShare = material ? std::clamp(material->GetFloat("_ModelTint"), 0.0f, 1.0f) : 0.0f;
    // Blends from white to the material's colour by the share: red 0.4 at a share of 0.5 gives
    // 0.7, and a share of 0 leaves the model's colours alone. Alpha is taken from the material
    // whatever the share.
    const Color tint(1 + (color.r - 1) * tintShare, 1 + (color.g - 1) * tintShare, 1 + (color.b - 1) * tintShare,
                     color.a);
    // Moves the origin from the box's centre to its bottom: a centre at y 1 with a height of 2
    // puts the model's origin at y 0.
    const Matrix4 base = glm::translate(model, mesh.center - Vector3(0, mesh.size.y * 0.5f, 0));
    DrawModel(*drawn, base, pose && pose->bodyRenderer == &renderer ? pose : nullptr, MotionOf(renderer), tint, glow);
    return;
  }
  DrawShape(mesh, model, color, glow);
}

// Walks the node tree once, multiplying each node's matrix by its parent's finished one, so a
// parent must come before its children in the list. At most 64 nodes are placed and drawn.
void FrameRenderer::DrawModel(const GpuModel& model, const Matrix4& base, const Pose* pose, const Motion& motion,
                              const Color& tint, const Color& glow) {
  const std::vector<engine::ModelNode>& nodes = model.model->nodes;
  // Figures and loot get a rim of light: they are what the player looks for.
  rim_ = pose ? Vector3(0.55f, 0.6f, 0.75f) : Vector3(0.25f, 0.25f, 0.3f);
  Matrix4 placed[64];
  const size_t n = std::min<size_t>(nodes.size(), 64);
  for (size_t i = 0; i < n; ++i) {
    const std::string& name = nodes[i].name;
    Matrix4 local = nodes[i].LocalMatrix();
    if (pose) local = local * NodePose(name, *pose);
    Color nodeGlow = glow;
    // These turns multiply on the right, so they act in the node's own space, about its own
    // origin, and children follow. A lid half open turns by -55 degrees.
    if (name == "lid" && motion.lidOpen > 0) {
      local = glm::rotate(local, glm::radians(-110.0f * motion.lidOpen), Vector3(1, 0, 0));
    } else if (motion.wheelTurn != 0 && name.rfind("wheel_", 0) == 0) {
      local = glm::rotate(local, glm::radians(motion.wheelTurn), Vector3(1, 0, 0));
    } else if (motion.bounce > 0 && name == "body") {
      const float b = motion.bounce;
      // Squashes the body while widening it, which roughly keeps its volume: a bounce of 1 gives
      // 1.08 × 0.86 × 1.08, about 1.003.
      local = glm::scale(local, Vector3(1 + 0.08f * b, 1 - 0.14f * b, 1 + 0.08f * b));
    } else if (motion.flashing && name == "light") {
      // Red and blue in turn, four times a second.
      const bool red = std::fmod(engine::Time::time() * 4.0f, 1.0f) < 0.5f;
      nodeGlow = red ? Color(0.9f, 0.15f, 0.15f, 1) : Color(0.15f, 0.35f, 1.0f, 1);
    }
    placed[i] = nodes[i].parent >= 0 ? placed[nodes[i].parent] * local : base * local;
    if (model.nodes[i].vertexCount > 0) DrawGpu(model.nodes[i], placed[i], tint, nodeGlow);
  }
  // Gathered just during the camera's opaque walk; translucent models, drawn later, add neither
  // shadow nor sparkle.
  if (collectBlobs_) {
    // The length of the x axis serves as the scale for the whole model, which assumes it is scaled
    // evenly.
    const float scale = glm::length(Vector3(base[0]));
    // A posed figure's shadow stays on the floor under him as he bobs, crouches or falls.
    const Vector3 foot = pose && pose->model ? pose->model->position() : Vector3(base[3]);
    if (model.standsOnOrigin && scale > 0.05f) blobs_.push_back({foot, model.footprint * scale});
    if (model.loot && scale > 0.05f) {
      const Vector3 at(base * Vector4(0, model.height * 0.9f, 0, 1));
      // The phase is derived from the position, so pieces in different places twinkle out of step
      // while each keeps its own phase from frame to frame. 6.283 is about one full turn.
      sparkles_.push_back({at, model.footprint * scale * 0.9f, std::fmod(at.x * 1.7f + at.z * 2.3f, 6.283f)});
    }
  }
}

void FrameRenderer::DrawShape(const engine::Mesh& shape, const Matrix4& placed, const Color& color, const Color& glow) {
  const Matrix4 model = placed * MeshMatrix(shape);
  rim_ = Vector3(0);
  DrawGpu(MeshFor(shape), model, color, glow);
}

void FrameRenderer::DrawGpu(const GpuMesh& mesh, const Matrix4& model, const Color& color, const Color& glow) {
  // A negative determinant means the model mirrors its triangles and so reverses their winding.
  // Mirroring by the view reverses it again: one of the two gives cull mode 2, both or neither
  // give mode 1.
  const float det = glm::determinant(glm::mat3(model));
  if (std::abs(det) < 1e-12f) return;  // squashed flat: nothing to see
  // Back faces of a closed opaque surface are hidden by its front: not drawn, they cost nothing
  // to fill. What is seen through (translucent) or may be open keeps both faces.
  const int cull = queueOpaque_ && cullAllowed_ && mesh.closed ? ((det > 0) != viewMirrors_ ? 1 : 2) : 0;
  // Colour, glow and rim are copied, so later changes to rim_ do not affect a queued draw; the
  // mesh is kept by pointer and must outlive the queue.
  const QueuedDraw draw{&mesh, model, color, Rgb(glow), rim_, cull};
  if (queueOpaque_)
    opaque_.push_back(draw);
  else
    IssueDraw(draw);
}

// Attributes 0, 1 and 2 are position, normal and colour, in the order of the names given to
// lit_.Build. Colour bytes are normalised, so 255 reaches the shader as 1.
void FrameRenderer::BindLitBuffer(GLuint vertexBuffer) {
  if (litState_.vertexBuffer == vertexBuffer) return;
  litState_.vertexBuffer = vertexBuffer;
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(GpuVertex), reinterpret_cast<const void*>(0));
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(GpuVertex),
                        reinterpret_cast<const void*>(offsetof(GpuVertex, normal)));
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(GpuVertex),
                        reinterpret_cast<const void*>(offsetof(GpuVertex, color)));
}

void FrameRenderer::IssueDraw(const QueuedDraw& d) {
  // The lit program's normals come from the model matrix itself (its cofactors), so a draw sets
  // one matrix; colour, glow and rim only when they change.
  glUniformMatrix4fv(litU_.model, 1, GL_FALSE, glm::value_ptr(d.model));
  if (d.color != litState_.color) {
    litState_.color = d.color;
    glUniform4f(litU_.color, d.color.r, d.color.g, d.color.b, d.color.a);
  }
  if (d.glow != litState_.glow) {
    litState_.glow = d.glow;
    glUniform3f(litU_.emission, d.glow.x, d.glow.y, d.glow.z);
  }
  if (d.rim != litState_.rim) {
    litState_.rim = d.rim;
    glUniform3fv(litU_.rim, 1, glm::value_ptr(d.rim));
  }
  UseCull(d.cull);
  BindLitBuffer(d.mesh->vertexBuffer);
  // Primitives have indices and model nodes do not, so indexCount tells the two kinds apart.
  if (d.mesh->indexCount > 0) {
    if (litState_.indexBuffer != d.mesh->indexBuffer) {
      litState_.indexBuffer = d.mesh->indexBuffer;
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, d.mesh->indexBuffer);
    }
    glDrawElements(GL_TRIANGLES, d.mesh->indexCount, GL_UNSIGNED_SHORT, nullptr);
  } else {
    glDrawArrays(GL_TRIANGLES, 0, d.mesh->vertexCount);
  }
}

void FrameRenderer::FlushOpaque() {
  // Opaque draws go through the depth test, so their order changes nothing but the state set
  // between them: by buffer, then by colour.
  std::stable_sort(opaque_.begin(), opaque_.end(), [](const QueuedDraw& a, const QueuedDraw& b) {
    // Culling mode is the first key and vertex buffer the second; the stable sort leaves equal
    // draws in the order they were queued.
    return a.cull != b.cull ? a.cull < b.cull : a.mesh->vertexBuffer < b.mesh->vertexBuffer;
  });
  for (const QueuedDraw& d : opaque_) IssueDraw(d);
  opaque_.clear();
}

// Adds one quad spanned by two half-axes, the camera's for a billboard and the sprite's own
// otherwise. A size of 2 at a scale of 1.5 reaches 1.5 to either side.
void FrameRenderer::AddSprite(const engine::SpriteRenderer& sprite, const Vector3& cameraRight,
                              const Vector3& cameraUp) {
  const engine::Transform* t = sprite.transform();
  const Vector3 scale = t->lossyScale();
  const Vector3 centre = t->position();
  Vector3 right = sprite.billboard ? cameraRight : t->right();
  Vector3 up = sprite.billboard ? cameraUp : t->up();
  right *= sprite.size.x * 0.5f * scale.x * (sprite.flipX ? -1.0f : 1.0f);
  up *= sprite.size.y * 0.5f * scale.y * (sprite.flipY ? -1.0f : 1.0f);
  const Vector3 corners[4] = {centre - right - up, centre + right - up, centre + right + up, centre - right + up};
  const engine::Vector2 w = font_.whiteUv();
  // Each corner samples the same white texel, so the atlas adds no pattern of its own.
  const engine::Vector2 uvs[4] = {w, w, w, w};
  Color c = sprite.color;
  if (const engine::Material* m = sprite.sharedMaterial().get())
    c = Color(c.r * m->color.r, c.g * m->color.g, c.b * m->color.b, c.a * m->color.a);
  // Named sprites are round marks (lamps, markers); a plain one is a square.
  batch_.Quad(corners, uvs, c, sprite.sprite.empty() ? FlatKind::Shape : FlatKind::SoftDot, 0, 1, 1);
}

void FrameRenderer::DrawCamera(const engine::Camera& camera) {
  // Clearing depth alone lets this camera draw over the picture of earlier ones; with other flags
  // both colour and depth are kept.
  if (camera.clearFlags == engine::CameraClearFlags::SolidColor) {
    const Color& bg = camera.backgroundColor;
    glClearColor(bg.r, bg.g, bg.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  } else if (camera.clearFlags == engine::CameraClearFlags::Depth) {
    glClear(GL_DEPTH_BUFFER_BIT);
  }
  const Matrix4 view = camera.worldToCameraMatrix();
  viewMirrors_ = glm::determinant(glm::mat3(view)) < 0;
  cullAllowed_ = !camera.orthographic;
  // A near plane at 0.1 and a 60 degree view give 0.2 / 0.866 + 0.05, about 0.28. The floor of 0.1
  // on the cosine keeps very wide views from making the reach grow without limit.
  eye_ = camera.transform()->position();
  // The near plane's corners lie within this of the eye (a wide view reaches further sideways).
  eyeReach_ = camera.nearClipPlane * 2 / std::max(0.1f, std::cos(glm::radians(std::min(camera.fieldOfView, 170.0f)) * 0.5f)) + 0.05f;
  const Matrix4 viewProjection = camera.projectionMatrix() * view;
  const engine::Transform* ct = camera.transform();
  const Vector3 eye = ct->position();
  // The fourth component tells the two cases apart: 0 for an orthographic camera, where the vector
  // is one direction towards the viewer, and 1 for a position in the world.
  const Vector4 eyeUniform = camera.orthographic ? Vector4(-ct->forward(), 0) : Vector4(eye, 1);
  const uint32_t mask = camera.cullingMask;
  // A component is seen when its layer's bit is set: layer 3 needs bit value 8 in the mask.
  // Masking with 31 keeps the shift within the 32 bits.
  auto seen = [mask](const engine::Component& c) { return (mask >> (c.gameObject()->layer() & 31)) & 1u; };
  const Lighting lighting = SceneLighting();

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  UseLit(viewProjection, eyeUniform, lighting);
  // Emptied before the first draw of this camera, since static scenery and models add to these
  // lists; clearing them any later would lose shadows and glints.
  poses_.clear();
  blobs_.clear();
  sparkles_.clear();
  DrawStatic(mask, false);
  collectBlobs_ = true;
  queueOpaque_ = true;

  // Everything blended: translucent surfaces, sprites, lines, particles and texts in the world.
  enum class Kind { Mesh, Sprite, Line, Particles, Text, Strip };
  struct Translucent {
    float depth;
    int order;
    Kind kind;
    const engine::Component* item;
  };
  std::vector<Translucent> translucent;
  // The view looks along negative z, so the sign is turned: a point at z -5 has depth 5, and
  // larger means further away.
  auto depthOf = [&](const Vector3& p) { return -(view * Vector4(p, 1)).z; };
  engine::MeshRenderer::ForEachActive([&](engine::MeshRenderer& r) {
    if (!seen(r)) return;
    const engine::Material* m = r.sharedMaterial().get();
    if (m && (m->transparent || m->color.a < 0.999f))
      translucent.push_back({depthOf(r.bounds().center), r.sortingOrder, Kind::Mesh, &r});
    else if (!Batched(r))
      DrawMesh(r, Matrix4(1));
  });
  collectBlobs_ = false;
  // Poses are found as their meshes are drawn, so limbs wait until the walk is over. They must
  // still come before queueOpaque_ is cleared to join the sorted opaque draws.
  for (const Pose& pose : poses_)
    if (pose.limbs) DrawLimbs(pose);
  queueOpaque_ = false;
  FlushOpaque();
  // Floors come after the flush, so the depth test rejects their pixels already covered by nearer
  // things.
  DrawStatic(mask, true);
  engine::SpriteRenderer::ForEachActive([&](engine::SpriteRenderer& s) {
    if (seen(s)) translucent.push_back({depthOf(s.transform()->position()), s.sortingOrder, Kind::Sprite, &s});
  });
  engine::LineRenderer::ForEachActive([&](engine::LineRenderer& l) {
    if (seen(l) && l.positionCount() >= 2)
      translucent.push_back({depthOf(l.bounds().center), l.sortingOrder, Kind::Line, &l});
  });
  engine::StripRenderer::ForEachActive([&](engine::StripRenderer& s) {
    if (seen(s) && s.a.size() >= 2)
      translucent.push_back({depthOf(s.bounds().center), s.sortingOrder, Kind::Strip, &s});
  });
  engine::ParticleSystem::ForEachActive([&](engine::ParticleSystem& p) {
    if (seen(p) && p.particleCount() > 0)
      translucent.push_back({depthOf(p.transform()->position()), 0, Kind::Particles, &p});
  });
  engine::TextMesh::ForEachActive([&](engine::TextMesh& t) {
    if (seen(t) && !t.text.empty()) translucent.push_back({depthOf(t.transform()->position()), 0, Kind::Text, &t});
  });

  // Back to front within each sorting order, lower orders first.
  std::stable_sort(translucent.begin(), translucent.end(), [](const Translucent& a, const Translucent& b) {
    return a.order != b.order ? a.order < b.order : a.depth > b.depth;
  });
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // Blended things still test against the opaque depth but write none, so one translucent surface
  // cannot blot out another behind it.
  glDepthMask(GL_FALSE);
  const Vector3 right = ct->right(), up = ct->up();
  // Under everything blended: light added on the floor, then the shadows of what stands on it.
  UseDots(viewProjection);
  // Pulled towards the eye so that floors drawn at nearly their height (lawn stripes, rugs) do
  // not fight them in the depth buffer.
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(-2, -16);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE);
  AddLightPools();
  // The batch is drawn with the blending set at the time of the flush, so it must be emptied
  // before each change of blend function.
  batch_.Flush();
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  AddBlobs();
  batch_.Flush();
  glDisable(GL_POLYGON_OFFSET_FILL);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE);
  AddSparkles(right, up);
  batch_.Flush();
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  UseLit(viewProjection, eyeUniform, lighting);
  bool litBound = true;
  // Runs of flat items share one batch and one program. The lit program is bound again just when a
  // translucent mesh comes up between them.
  for (const Translucent& t : translucent) {
    if (t.kind == Kind::Mesh) {
      if (!litBound) {
        // Pending quads lie before this mesh in the sorted order, so they must be drawn first, and
        // while the flat program is still bound.
        batch_.Flush();
        UseLit(viewProjection, eyeUniform, lighting);
        litBound = true;
      }
      DrawMesh(*static_cast<const engine::MeshRenderer*>(t.item), Matrix4(1));
      continue;
    }
    if (litBound) {
      UseFlat(viewProjection);
      litBound = false;
    }
    switch (t.kind) {
      case Kind::Sprite: AddSprite(*static_cast<const engine::SpriteRenderer*>(t.item), right, up); break;
      case Kind::Line: AddLine(*static_cast<const engine::LineRenderer*>(t.item), camera); break;
      case Kind::Particles: AddParticles(*static_cast<const engine::ParticleSystem*>(t.item), right, up); break;
      case Kind::Text: AddTextMesh(*static_cast<const engine::TextMesh*>(t.item), camera); break;
      case Kind::Strip: AddStrip(*static_cast<const engine::StripRenderer*>(t.item)); break;
      case Kind::Mesh: break;
    }
  }
  // When the last item was a mesh, or there were none, the flat program still has to be bound for
  // the debug lines below.
  if (litBound) UseFlat(viewProjection);
  batch_.Flush();

  if (debugDraw) {
    // Over everything, so hidden colliders show too.
    glDisable(GL_DEPTH_TEST);
    LineCollector lines(batch_, font_.whiteUv());
    DebugDraw::DrawAll(lines);
    batch_.Flush();
  }
  // Depth writes must be on again before the next camera starts, because its clear runs ahead of
  // its own glDepthMask call.
  glDepthMask(GL_TRUE);
  glDisable(GL_DEPTH_TEST);
  UseCull(0);
}

}  // namespace heist::render
