#pragma once
// Collects flat geometry (interface shapes, glyphs, sprites, particles, lines) and draws it with the
// flat program in as few calls as the state changes allow.
#include <vector>

#include "app/render/gl.h"
#include "app/render/gpu.h"
#include "platform/math.h"
#include "platform/ui/rect.h"

namespace heist::render {

struct FlatVertex {
  float x, y, z;
  float u, v;
  float r, g, b, a;
  float localX, localY, halfWidth, halfHeight;
  float kind, param;
};

enum class FlatKind { Shape = 0, Text = 1, SoftDot = 2, Outline = 3 };

class FlatBatch {
 public:
  ~FlatBatch();
  /// Needs the GL context current; `program` has the flat attributes at locations 0..4.
  /// `arraysOn` counts the context's enabled attribute arrays (see UseArrays).
  void Init(GLuint* arraysOn);

  /// A quad from four corners (counter-clockwise from lower-left) with their atlas corners.
  void Quad(const engine::Vector3 corners[4], const engine::Vector2 uvs[4], const engine::Color& color, FlatKind kind,
            float param, float halfWidth = 0, float halfHeight = 0);
  /// A screen rectangle (z = 0), rounded by `radius` pixels, with a solid fill.
  void Rect(const engine::Rect& r, const engine::Color& color, float radius, engine::Vector2 whiteUv);
  /// The outline of such a rectangle, `thickness` pixels wide inside its edge (up to 999).
  void Outline(const engine::Rect& r, const engine::Color& color, float radius, float thickness,
               engine::Vector2 whiteUv);
  /// A glyph quad in screen pixels.
  void Glyph(const engine::Rect& r, float u0, float v0, float u1, float v1, const engine::Color& color, float softness);
  void Line(const engine::Vector3& a, const engine::Vector3& b, const engine::Color& color, engine::Vector2 whiteUv);

  /// Draws what was collected (triangles, then lines) with the program bound and its matrix set,
  /// and empties the batch.
  void Flush();
  bool empty() const { return triangles_.empty() && lines_.empty(); }

 private:
  void Draw(std::vector<FlatVertex>& vertices, GLenum mode);
  std::vector<FlatVertex> triangles_;
  std::vector<FlatVertex> lines_;
  GLuint buffer_ = 0;
  GLuint* arraysOn_ = nullptr;
};

}  // namespace heist::render
