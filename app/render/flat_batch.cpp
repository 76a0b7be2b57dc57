/*
 * Turns shapes, glyphs and lines into one vertex format and sends them to GL in at most two draw
 * calls per flush. The rectangle, outline and glyph methods all go through Quad, which appends six
 * vertices to the triangle list; Line appends two to a list of its own. Flush uploads each list in
 * turn through one shared buffer and empties it. Init must run before Flush, since the buffer and
 * the enabled-array counter come from it.
 */
#include "app/render/flat_batch.h"

#include <algorithm>
#include <cstddef>

namespace heist::render {

using engine::Color;
using engine::Vector2;
using engine::Vector3;

FlatBatch::~FlatBatch() {
  if (buffer_) glDeleteBuffers(1, &buffer_);
}

void FlatBatch::Init(GLuint* arraysOn) {
  arraysOn_ = arraysOn;
  glGenBuffers(1, &buffer_);
}

void FlatBatch::Quad(const Vector3 corners[4], const Vector2 uvs[4], const Color& color, FlatKind kind, float param,
                     float halfWidth, float halfHeight) {
  // Signs in the order of the corners: times the half sizes they give pixel offsets from the
  // centre, so a 100 by 40 rectangle runs from (-50, -20) to (50, 20).
  static constexpr float kLocal[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  FlatVertex v[4];
  for (int i = 0; i < 4; ++i)
    v[i] = {corners[i].x,
            corners[i].y,
            corners[i].z,
            uvs[i].x,
            uvs[i].y,
            color.r,
            color.g,
            color.b,
            color.a,
            kLocal[i][0] * halfWidth,
            kLocal[i][1] * halfHeight,
            halfWidth,
            halfHeight,
            static_cast<float>(kind),
            param};
  // Two triangles sharing the diagonal 0-2, both with the winding of the corners.
  for (int i : {0, 1, 2, 0, 2, 3}) triangles_.push_back(v[i]);
}

void FlatBatch::Rect(const engine::Rect& r, const Color& color, float radius, Vector2 whiteUv) {
  if (r.width <= 0 || r.height <= 0 || color.a <= 0) return;
  const Vector3 c[4] = {{r.x, r.y, 0}, {r.xMax(), r.y, 0}, {r.xMax(), r.yMax(), 0}, {r.x, r.yMax(), 0}};
  const Vector2 uv[4] = {whiteUv, whiteUv, whiteUv, whiteUv};
  Quad(c, uv, color, FlatKind::Shape, radius, r.width * 0.5f, r.height * 0.5f);
}

void FlatBatch::Outline(const engine::Rect& r, const Color& color, float radius, float thickness, Vector2 whiteUv) {
  if (r.width <= 0 || r.height <= 0 || color.a <= 0 || thickness <= 0) return;
  const Vector3 c[4] = {{r.x, r.y, 0}, {r.xMax(), r.y, 0}, {r.xMax(), r.yMax(), 0}, {r.x, r.yMax(), 0}};
  const Vector2 uv[4] = {whiteUv, whiteUv, whiteUv, whiteUv};
  // The kind carries the thickness in its fraction (the shader reads it back).
  const float kind = static_cast<float>(FlatKind::Outline) + std::min(thickness, 999.0f) / 1000.0f;
  Quad(c, uv, color, FlatKind::Outline, radius, r.width * 0.5f, r.height * 0.5f);
  // Quad writes whole kinds only, so its six new vertices are patched here: thickness 2.5 gives
  // 3.0025. The cap at 999 keeps the fraction below 1.
  for (size_t i = triangles_.size() - 6; i < triangles_.size(); ++i) triangles_[i].kind = kind;
}

void FlatBatch::Glyph(const engine::Rect& r, float u0, float v0, float u1, float v1, const Color& color,
                      float softness) {
  const Vector3 c[4] = {{r.x, r.y, 0}, {r.xMax(), r.y, 0}, {r.xMax(), r.yMax(), 0}, {r.x, r.yMax(), 0}};
  const Vector2 uv[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
  Quad(c, uv, color, FlatKind::Text, softness);
}

void FlatBatch::Line(const Vector3& a, const Vector3& b, const Color& color, Vector2 whiteUv) {
  for (const Vector3& p : {a, b})
    lines_.push_back({p.x, p.y, p.z, whiteUv.x, whiteUv.y, color.r, color.g, color.b, color.a, 0, 0, 0, 0, 0, 0});
}

void FlatBatch::Draw(std::vector<FlatVertex>& vertices, GLenum mode) {
  if (vertices.empty()) return;
  // Bound before the attribute pointers are set, because each pointer call records the buffer
  // bound at that moment.
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(FlatVertex)), vertices.data(),
               GL_STREAM_DRAW);
  const GLsizei stride = sizeof(FlatVertex);
  auto at = [](size_t offset) { return reinterpret_cast<const void*>(offset); };
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(FlatVertex, x)));
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(FlatVertex, u)));
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(FlatVertex, r)));
  // Four floats from localX on also take in halfWidth and halfHeight, so the field order of
  // FlatVertex matters.
  glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(FlatVertex, localX)));
  glVertexAttribPointer(4, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(FlatVertex, kind)));
  UseArrays(*arraysOn_, 5);
  glDrawArrays(mode, 0, static_cast<GLsizei>(vertices.size()));
  vertices.clear();
}

void FlatBatch::Flush() {
  Draw(triangles_, GL_TRIANGLES);
  Draw(lines_, GL_LINES);
}

}  // namespace heist::render
