#pragma once
// Draws a frame of the current world: every camera's view of the scene, then the interface.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/render/flat_batch.h"
#include "app/render/font.h"
#include "app/render/gl.h"
#include "app/render/gpu.h"
#include "platform/math.h"
#include "platform/mesh.h"
#include "platform/ui/draw_list.h"

namespace engine {
class Animator;
class Camera;
class LineRenderer;
class MeshRenderer;
class Model;
class ParticleSystem;
class TextMesh;
class SpriteRenderer;
class StripRenderer;
class Transform;
struct UiDrawItem;
}  // namespace engine

namespace heist::render {

/// Owns the GL objects of one context. Create, Init and use it with that context current.
class FrameRenderer {
 public:
  FrameRenderer() = default;
  ~FrameRenderer();
  FrameRenderer(const FrameRenderer&) = delete;
  FrameRenderer& operator=(const FrameRenderer&) = delete;

  /// Builds the programs, the font atlas and the primitive meshes; false with a reason on failure.
  bool Init(std::string& error);

  /// Draws the world into the bound framebuffer, `width` × `height` pixels (the world's screen
  /// size, or a multiple of it on a dense display): the cameras by depth (a clear screen in the
  /// palette's background when there is none), then the interface draw list of the last frame.
  void Render(int width, int height);

  /// Lines over the scene for colliders and registered views.
  bool debugDraw = false;
  /// A line of the front end's own (e.g. the studio's pause) drawn in the upper-right corner.
  std::string overlayText;

  const FontAtlas& font() const { return font_; }

 private:
  struct GpuMesh {
    GLuint vertexBuffer = 0, indexBuffer = 0;
    GLsizei indexCount = 0;  // indexed draws; 0 with vertexCount for plain triangle lists
    GLsizei vertexCount = 0;
    bool closed = false;  // a closed surface wound counter-clockwise outside: its back faces never show
  };
  // A model's nodes on the GPU, in the model's node order.
  struct GpuModel {
    std::shared_ptr<const engine::Model> model;
    std::vector<GpuMesh> nodes;
    std::vector<engine::Matrix4> rest;
    bool standsOnOrigin = false;  // casts a contact shadow (things that hang do not)
    float footprint = 0;          // radius of that shadow
    float height = 0;
    bool loot = false;  // named "loot_*": twinkles where it stands
  };
  // How a model's own moving parts stand this frame, from the animator that drives it: a lid
  // opened ("Chest", float "Open" 0..1), wheels turning and a body bouncing ("Car" after
  // "Victory" and "Boing"), the light bar flashing ("PoliceCar" after "Police").
  struct Motion {
    float lidOpen = 0, wheelTurn = 0, bounce = 0;
    bool flashing = false;
  };
  struct Sparkle {
    engine::Vector3 at;
    float size, phase;
  };
  struct Lighting {
    engine::Vector3 direction{0, -1, 0};
    engine::Vector3 color{1, 1, 1};
    engine::Vector3 sky{0, 0, 0}, ground{0, 0, 0};
  };
  struct LitUniforms {
    GLint model, viewProjection, color, emission, eye, lightDirection, lightColor, sky, ground, rim;
  };
  // The lit program's per-draw state as last set, so that a draw sets only what differs.
  struct LitState {
    engine::Color color{-1, -1, -1, -1};
    engine::Vector3 glow{-1, -1, -1}, rim{-1, -1, -1};
    GLuint vertexBuffer = 0, indexBuffer = 0;
  };
  // An opaque draw of the camera's pass, queued so that draws of one buffer follow each other.
  struct QueuedDraw {
    const GpuMesh* mesh;
    engine::Matrix4 model;
    engine::Color color;
    engine::Vector3 glow, rim;
    int cull;  // 0 both faces drawn; 1 back faces culled, counter-clockwise in front; 2 mirrored
  };
  struct Blob {
    engine::Vector3 at;
    float radius;
  };
  // Scenery marked static, merged in world space (static_pass.cpp): the buffers of one render
  // layer, rim and glow, and what each batched renderer looked like when they were made, checked
  // every frame so that a change makes them again.
  struct StaticBatch {
    GpuMesh mesh;
    int layer = 0;
    engine::Vector3 rim{0, 0, 0}, glow{0, 0, 0};
    bool closed = false;
    bool floor = false;  // lies low: drawn after what stands on it
    std::vector<engine::Bounds> parts;  // world boxes of what it holds, to find an eye inside one
  };
  struct StaticRecord {
    const engine::MeshRenderer* renderer;
    int layer;
    engine::Matrix4 placed;
    engine::Color color, glow;
    float tintShare;
  };
  struct StaticShadow {
    int layer;
    Blob blob;
  };
  struct StaticSparkle {
    int layer;
    Sparkle sparkle;
  };

  // A figure posed from its animator: the model node (the animator's first child) and the matrix
  // that takes the model's meshes from their rest place to their pose, with what its limbs need.
  struct Pose {
    const engine::Transform* model = nullptr;
    engine::Matrix4 restToPosed{1};
    engine::Matrix4 posedModel{1};  // model space, posed, to world
    float hipY = 0, shoulderY = 0, legX = 0, armX = 0, legWidth = 0, armWidth = 0;
    float legSwing = 0, armSwing = 0;  // degrees, forward positive
    bool limbs = false;
    engine::Color body, legs;
    // Figures drawn from a model move its nodes instead of drawing limbs.
    const engine::MeshRenderer* bodyRenderer = nullptr;
    bool crouching = false;
    float breath = 0;    // -1..1, the idle rise and fall
    float surprise = 0;  // 0..1 while the "Nani" jump lasts
    float fall = 0;      // 0..1 once "Hit"
  };

  const GpuMesh& MeshFor(const engine::Mesh& mesh);
  /// The model a mesh names, on the GPU; null when it names none or the file is missing.
  const GpuModel* ModelFor(const std::string& name);
  void DrawModel(const GpuModel& model, const engine::Matrix4& base, const Pose* pose, const Motion& motion,
                 const engine::Color& tint, const engine::Color& glow);
  static Motion MotionOf(const engine::MeshRenderer& renderer);
  /// A node's turn away from its rest pose for a posed figure.
  static engine::Matrix4 NodePose(const std::string& node, const Pose& pose);
  void DrawGpu(const GpuMesh& mesh, const engine::Matrix4& model, const engine::Color& color, const engine::Color& glow);
  void IssueDraw(const QueuedDraw& draw);
  /// Draws the queued opaque draws, grouped by buffer, and empties the queue.
  void FlushOpaque();
  /// Sets the lit program's attribute pointers for a buffer of GpuVertex, unless already set.
  void BindLitBuffer(GLuint vertexBuffer);
  /// True for a renderer the static buffers hold: marked static, opaque, with a mesh.
  static bool Batched(const engine::MeshRenderer& renderer);
  /// Compares the static renderers with the records of the buffers, and makes them again when
  /// anything they hold has changed (static_pass.cpp).
  void UpdateStatic();
  void BuildStatic();
  /// The static buffers a camera sees: what stands up (with the shadows and glints it casts), or
  /// the floors, drawn after everything opaque that stands on them.
  void DrawStatic(uint32_t cullingMask, bool floors);
  void ReleaseStatic();
  /// Soft round shadows under what stands on the floor, and pools of light under lamps.
  void AddBlobs();
  void AddSparkles(const engine::Vector3& cameraRight, const engine::Vector3& cameraUp);
  void AddLightPools();
  /// The pose the mesh's figure takes this frame, or null when no animator poses it.
  const Pose* PoseOf(const engine::MeshRenderer& renderer);
  bool MakePose(const engine::Transform& model, const engine::Animator& animator, Pose& out) const;
  void DrawLimbs(const Pose& pose);
  void DrawShape(const engine::Mesh& mesh, const engine::Matrix4& model, const engine::Color& color,
                 const engine::Color& glow);
  void DrawCamera(const engine::Camera& camera);
  void UseLit(const engine::Matrix4& viewProjection, const engine::Vector4& eye, const Lighting& lighting);
  void DrawMesh(const engine::MeshRenderer& renderer, const engine::Matrix4& parent);
  void AddSprite(const engine::SpriteRenderer& sprite, const engine::Vector3& cameraRight,
                 const engine::Vector3& cameraUp);
  void AddLine(const engine::LineRenderer& line, const engine::Camera& camera);
  void AddParticles(const engine::ParticleSystem& system, const engine::Vector3& cameraRight,
                    const engine::Vector3& cameraUp);
  void AddTextMesh(const engine::TextMesh& text, const engine::Camera& camera);
  void AddStrip(const engine::StripRenderer& strip);
  void UseFlat(const engine::Matrix4& viewProjection);
  /// The program for a batch of soft dots only (FlatKind::SoftDot).
  void UseDots(const engine::Matrix4& viewProjection);
  void DrawUi(int width, int height);
  void DrawUiText(const engine::UiDrawItem& item, float defaultSize);
  void DrawUiModel(const engine::UiDrawItem& item);
  /// An ad, the rate dialog or the leaderboard over everything else (overlay_pass.cpp).
  void DrawServiceOverlay();
  void SetClip(bool clipped, const engine::Rect& clip);
  void DrawKeyShape(const engine::Rect& r, const engine::Color& color);
  Lighting SceneLighting() const;

  Program lit_, flat_, dots_;
  LitUniforms litU_{};
  GLint flatViewProjection_ = -1, flatAtlas_ = -1, dotsViewProjection_ = -1;
  FlatBatch batch_;
  FontAtlas font_;
  GLuint atlasTexture_ = 0;
  std::map<int, GpuMesh> meshes_;
  std::map<std::string, GpuModel> models_;
  std::vector<Blob> blobs_;  // this camera's, found as models are drawn
  std::vector<Sparkle> sparkles_;
  bool collectBlobs_ = false;
  engine::Vector3 rim_{0, 0, 0};
  std::vector<Pose> poses_;  // this camera's, found as their meshes are drawn
  LitState litState_;
  int cull_ = 0;  // the face culling set (see QueuedDraw::cull)
  bool viewMirrors_ = false;  // the camera's view turns counter-clockwise faces clockwise
  // Culling is off for a camera that may see a surface from inside (orthographic, or its eye
  // within a mesh's box, as near as its near plane reaches).
  bool cullAllowed_ = false;
  engine::Vector3 eye_{0, 0, 0};
  float eyeReach_ = 0;
  bool EyeInside(const engine::Bounds& box) const;
  /// Sets face culling as QueuedDraw::cull says, unless already so.
  void UseCull(int cull);
  GLuint arraysOn_ = 0;  // vertex attribute arrays enabled, from 0
  bool queueOpaque_ = false;
  std::vector<QueuedDraw> opaque_;
  std::vector<StaticBatch> staticBatches_;
  std::vector<StaticRecord> staticRecords_;
  std::vector<engine::Mesh> staticMeshes_;  // the records' meshes as they were
  std::vector<StaticShadow> staticShadows_;
  std::vector<StaticSparkle> staticSparkles_;
  uint64_t staticWorld_ = 0;
  std::vector<engine::UiDrawItem> marks_;  // a pictogram's glyphs, reused
  int framebufferWidth_ = 0, framebufferHeight_ = 0;
  float uiScaleX_ = 1, uiScaleY_ = 1;
  bool clipOn_ = false;
  engine::Rect clip_;
  bool ready_ = false;
};

}  // namespace heist::render
