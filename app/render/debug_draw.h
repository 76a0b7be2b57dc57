#pragma once
// Debug views drawn as lines over the scene: physics colliders (solid and trigger, so vision cones
// and camera beams show), and whatever other systems register. Toggled on a key in the window and by
// --debug-draw in screenshots.
#include <functional>

#include "platform/math.h"

namespace engine {
struct OrientedBox;
}

namespace heist::render {

/// Where debug shapes go; the renderer implements it for the frame being drawn.
class DebugDraw {
 public:
  virtual ~DebugDraw() = default;
  virtual void Line(const engine::Vector3& a, const engine::Vector3& b, const engine::Color& color) = 0;

  void WireBox(const engine::OrientedBox& box, const engine::Color& color);
  /// A circle lying flat (in the x/z plane).
  void Circle(const engine::Vector3& center, float radius, const engine::Color& color, int segments = 24);
  void Cross(const engine::Vector3& at, float size, const engine::Color& color);

  using Source = std::function<void(DebugDraw&)>;
  /// A view drawn each frame while debug drawing is on; returns an id for RemoveSource.
  static int AddSource(Source source);
  static void RemoveSource(int id);
  /// The built-in views (every active collider), then the registered ones.
  static void DrawAll(DebugDraw& draw);
};

}  // namespace heist::render
