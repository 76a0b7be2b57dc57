// Flat things in the world, drawn blended with the translucent surfaces: line strips, particles,
// 3-D texts, the soft shadows under what stands on the floor and the pools of light under lamps.
#include <algorithm>
#include <cmath>

#include "app/render/frame_renderer.h"
#include "app/render/palette.h"
#include "platform/camera.h"
#include "platform/game_object.h"
#include "platform/line_renderer.h"
#include "platform/particles.h"
#include "platform/render_data.h"
#include "platform/strip_renderer.h"
#include "platform/text3d.h"
#include "platform/time.h"

namespace heist::render {

using engine::Color;
using engine::Vector2;
using engine::Vector3;

namespace {

// Blends all four channels linearly, alpha included. t is not clamped, so callers keep it within 0
// to 1.
Color Mix(const Color& a, const Color& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace

// Takes two passes: the first sums the length of the line, the second emits one quad a segment.
// Width and colour follow the distance travelled, not the point index, so with points at 0, 1 and
// 4 along a line the first segment covers t from 0 to 0.25.
void FrameRenderer::AddLine(const engine::LineRenderer& line, const engine::Camera& camera) {
  const int n = line.positionCount();
  std::vector<Vector3> points(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) points[static_cast<size_t>(i)] = line.WorldPosition(i);
  // Repeating the first point makes the closing stretch an ordinary segment that also counts
  // towards the total length.
  if (line.loop) points.push_back(points.front());
  float total = 0;
  for (size_t i = 1; i < points.size(); ++i) total += glm::length(points[i] - points[i - 1]);
  // A single point or coincident points have no length, and t0 and t1 below divide by it.
  if (total <= 0) return;
  const engine::Transform* ct = camera.transform();
  const Vector3 eye = ct->position(), forward = ct->forward(), cameraRight = ct->right();
  // The strip turns its face to the camera along its whole length.
  auto side = [&](const Vector3& p, const Vector3& dir, float width) {
    // Orthographic view rays are parallel, so one direction serves every point; in perspective it
    // differs from point to point.
    const Vector3 toEye = camera.orthographic ? -forward : eye - p;
    Vector3 s = glm::cross(dir, toEye);
    const float len = glm::length(s);
    // A segment aimed straight at the eye gives a cross product near zero, which cannot be
    // normalised, so the camera's right stands in.
    s = len > 1e-6f ? s / len : cameraRight;
    return s * (width * 0.5f);
  };
  const Vector2 w = font_.whiteUv();
  const Vector2 uvs[4] = {w, w, w, w};
  float done = 0;
  for (size_t i = 1; i < points.size(); ++i) {
    const Vector3 a = points[i - 1], b = points[i];
    const float len = glm::length(b - a);
    // Duplicate neighbours would divide by zero in `dir`. Skipping them leaves `done` correct,
    // since they add no length.
    if (len <= 0) continue;
    const Vector3 dir = (b - a) / len;
    const float t0 = done / total, t1 = (done + len) / total;
    done += len;
    // Each end gets its own offset, because both the width and the direction to the eye change
    // between a and b.
    const Vector3 sa = side(a, dir, line.startWidth + (line.endWidth - line.startWidth) * t0);
    const Vector3 sb = side(b, dir, line.startWidth + (line.endWidth - line.startWidth) * t1);
    const Vector3 corners[4] = {a - sa, b - sb, b + sb, a + sa};
    // One colour a segment, taken at its middle: the strips are short.
    Color c = Mix(line.startColor, line.endColor, (t0 + t1) * 0.5f);
    // The material tints the line's own colour channel by channel, alpha included.
    if (const engine::Material* m = line.sharedMaterial().get())
      c = Color(c.r * m->color.r, c.g * m->color.g, c.b * m->color.b, c.a * m->color.a);
    batch_.Quad(corners, uvs, c, FlatKind::Shape, 0);
  }
}

// Needs no camera: the strip brings both of its edges, and each quad spans two neighbouring pairs
// of points, so 5 pairs give 4 quads.
void FrameRenderer::AddStrip(const engine::StripRenderer& strip) {
  const Vector2 w = font_.whiteUv();
  const Vector2 uvs[4] = {w, w, w, w};
  Color c = strip.color;
  if (const engine::Material* m = strip.sharedMaterial().get())
    c = Color(c.r * m->color.r, c.g * m->color.g, c.b * m->color.b, c.a * m->color.a);
  // Surplus points in the longer edge are ignored, and fewer than two pairs draw nothing.
  const size_t n = std::min(strip.a.size(), strip.b.size());
  for (size_t k = 1; k < n; ++k) {
    // The corners go round the outline, out along one pair and back along the next; swapping the
    // last two would cross the quad over itself.
    const Vector3 corners[4] = {strip.a[k - 1], strip.b[k - 1], strip.b[k], strip.a[k]};
    batch_.Quad(corners, uvs, c, FlatKind::Shape, 0);
  }
}

void FrameRenderer::AddParticles(const engine::ParticleSystem& system, const Vector3& right, const Vector3& up) {
  const Vector2 w = font_.whiteUv();
  const Vector2 uvs[4] = {w, w, w, w};
  // Local particles grow with their object, world ones keep their size. The absolute value copes
  // with mirrored objects: size 0.2 under scale -3 gives a half-width of 0.3.
  const float scale = system.simulationSpace == engine::SimulationSpace::Local
                          ? std::max(std::abs(system.transform()->lossyScale().x), 1e-4f)
                          : 1.0f;
  for (const engine::Particle& p : system.particles()) {
    if (p.color.a <= 0 || p.size <= 0) continue;
    const Vector3 at = system.WorldPosition(p);
    const float h = p.size * 0.5f * scale;
    const Vector3 r = right * h, u = up * h;
    const Vector3 corners[4] = {at - r - u, at + r - u, at + r + u, at - r + u};
    batch_.Quad(corners, uvs, p.color, FlatKind::SoftDot, 0, 1, 1);
  }
}

// Lays the text out twice: once in an empty box to learn its size, then in a box of that size, so
// that shorter lines align against the widest one.
void FrameRenderer::AddTextMesh(const engine::TextMesh& text, const engine::Camera& camera) {
  const FontStyle style = text.bold ? FontStyle::Bold : FontStyle::Regular;
  const float size = FontAtlas::kBakeSize;
  const float linePx = font_.ascent(style) - font_.descent(style) + font_.lineGap(style);
  // World units per layout pixel, so that a line is lineHeight() tall.
  const float k = text.lineHeight() * text.lineSpacing / linePx;
  if (k <= 0) return;
  const TextLayout measured =
      LayoutText(font_, style, text.text, size, {0, 0, 0, 0}, HorizontalAlign::Left, VerticalAlign::Upper, false);
  // The anchor enum is read as a 3 by 3 grid, row by row, so its order matters: value 5 gives
  // column 1.0 and row 0.5. Row 0 hangs the block below the origin, row 2 stands it on top.
  const int anchor = static_cast<int>(text.anchor);
  const float column = static_cast<float>(anchor % 3) * 0.5f, row = static_cast<float>(anchor / 3) * 0.5f;
  // The anchor point of the block sits on the object's origin.
  const engine::Rect box(-column * measured.width, -(1 - row) * measured.height, measured.width, measured.height);
  // The alignment cast relies on both enums numbering their values alike.
  const TextLayout layout =
      LayoutText(font_, style, text.text, size, box, static_cast<HorizontalAlign>(static_cast<int>(text.alignment)),
                 VerticalAlign::Upper, false);
  const engine::Matrix4 m = text.transform()->localToWorldMatrix();
  auto world = [&](float x, float y) { return Vector3(m * engine::Vector4(x * k, y * k, 0, 1)); };
  // Soft edges of about half a screen pixel at the text's distance.
  const float depth = std::max(
      0.01f, glm::dot(text.transform()->position() - camera.transform()->position(), camera.transform()->forward()));
  // Divides the screen height by the height of the view at the text. With 1080 pixels, a 60 degree
  // field and depth 5 that is about 187 pixels a unit. The floor on depth keeps text beside or
  // behind the camera from dividing by zero.
  const float pixelsPerUnit =
      camera.orthographic
          ? static_cast<float>(camera.pixelHeight()) / (2 * camera.orthographicSize)
          : static_cast<float>(camera.pixelHeight()) / (2 * depth * std::tan(glm::radians(camera.fieldOfView) * 0.5f));
  // m[1] is the matrix's y column, so its length brings in the object's vertical scale.
  const float glyphPx = size * k * glm::length(Vector3(m[1])) * pixelsPerUnit;
  // Softness rises as the text shrinks: a glyph shown at half its baked size gets twice as much,
  // within the clamp.
  const float softness =
      std::clamp(0.6f * (FontAtlas::kBakeSize / std::max(1.0f, glyphPx)) * font_.distancePerPixel(), 0.02f, 0.45f);
  for (const PlacedGlyph& g : layout.glyphs) {
    const engine::Rect& q = g.quad;
    const Vector3 corners[4] = {world(q.x, q.y), world(q.xMax(), q.y), world(q.xMax(), q.yMax()), world(q.x, q.yMax())};
    const Vector2 uvs[4] = {{g.u0, g.v0}, {g.u1, g.v0}, {g.u1, g.v1}, {g.u0, g.v1}};
    batch_.Quad(corners, uvs, text.color, FlatKind::Text, softness);
  }
}

void FrameRenderer::AddBlobs() {
  const Vector2 w = font_.whiteUv();
  const Vector2 uvs[4] = {w, w, w, w};
  for (const Blob& b : blobs_) {
    // Lying on the floor just above it, a little wider across than deep, as a low sun makes it.
    const Vector3 at = b.at + Vector3(0, 0.03f, 0);
    // These are half extents, so a radius of 1 covers 2.2 units in x and 1.8 in z.
    const Vector3 r(b.radius * 1.1f, 0, 0), f(0, 0, b.radius * 0.9f);
    const Vector3 corners[4] = {at - r - f, at + r - f, at + r + f, at - r + f};
    batch_.Quad(corners, uvs, palette::kBlobShadow, FlatKind::SoftDot, 0, 1, 1);
  }
}

// Each glint is a star made of two thin crossed quads. Its state comes from the clock and the
// item's phase alone, so nothing has to be updated between frames.
void FrameRenderer::AddSparkles(const Vector3& right, const Vector3& up) {
  const Vector2 w = font_.whiteUv();
  const Vector2 uvs[4] = {w, w, w, w};
  const float now = engine::Time::time();
  for (const Sparkle& s : sparkles_) {
    // Two glints an item, each flaring briefly now and then: loot catches the eye without
    // flooding the room with light.
    for (int k = 0; k < 2; ++k) {
      const float phase = s.phase + static_cast<float>(k) * 2.7f;
      const float wave = 0.5f + 0.5f * std::sin(now * 2.3f + phase);
      // The sixth power narrows the peak: a wave of 0.5 falls to about 0.016, already under the
      // cut-off below.
      const float flare = wave * wave * wave * wave * wave * wave;
      if (flare < 0.02f) continue;
      const Vector3 at = s.at + right * (s.size * (k ? 0.45f : -0.35f)) + up * (s.size * (k ? -0.15f : 0.2f));
      const float arm = s.size * (0.35f + 0.5f * flare), thin = arm * 0.12f;
      const Color c(1.0f, 0.97f, 0.8f, 0.9f * flare);
      const Vector3 h[4] = {at - right * arm - up * thin, at + right * arm - up * thin, at + right * arm + up * thin,
                            at - right * arm + up * thin};
      const Vector3 v[4] = {at - right * thin - up * arm, at + right * thin - up * arm, at + right * thin + up * arm,
                            at - right * thin + up * arm};
      batch_.Quad(h, uvs, c, FlatKind::SoftDot, 0, 1, 1);
      batch_.Quad(v, uvs, c, FlatKind::SoftDot, 0, 1, 1);
    }
  }
}

// Each lamp gets one soft disc on the floor plane. A `return` inside the lambda skips just that
// light, not the ones after it.
void FrameRenderer::AddLightPools() {
  const Vector2 w = font_.whiteUv();
  const Vector2 uvs[4] = {w, w, w, w};
  engine::Light::ForEachActive([&](engine::Light& light) {
    if (light.type == engine::LightType::Directional || light.intensity <= 0 || light.range <= 0) return;
    const engine::Transform* t = light.transform();
    const Vector3 from = t->position();
    const float height = from.y;  // the floor is the plane y = 0
    // Beyond its range a lamp cannot reach the floor, and this test also keeps the square root
    // below positive.
    if (height <= 0.01f || height >= light.range) return;
    Vector3 centre(from.x, 0.025f, from.z);
    // The sphere of the light's range cuts the floor in a circle, of which 35 % is used: range 5
    // at height 3 gives 4, then 1.4.
    float radius = std::sqrt(light.range * light.range - height * height) * 0.35f;
    if (light.type == engine::LightType::Spot) {
      const Vector3 dir = glm::normalize(t->forward());
      if (dir.y > -0.05f) return;  // shining at the horizon or up: it reaches no floor
      // Distance along the beam to the floor: height 3 with dir.y -0.6 gives 5. The test above
      // keeps the divisor away from zero.
      const float along = height / -dir.y;
      if (along > light.range) return;
      centre = from + dir * along;
      centre.y = 0.025f;
      // The cone's radius at that distance, as if the floor stood square to the beam, so a slanted
      // spot still gets a round pool. The clamp keeps the tangent finite.
      radius = along * std::tan(glm::radians(std::clamp(light.spotAngle, 1.0f, 170.0f) * 0.5f));
    }
    const float strength = std::clamp(light.intensity * 0.35f, 0.0f, 1.0f);
    const Color c(light.color.r, light.color.g, light.color.b, strength);
    const Vector3 r(radius, 0, 0), f(0, 0, radius);
    const Vector3 corners[4] = {centre - r - f, centre + r - f, centre + r + f, centre - r + f};
    batch_.Quad(corners, uvs, c, FlatKind::SoftDot, 0, 1, 1);
  });
}

}  // namespace heist::render
