#pragma once
// A flat strip in the world: pairs of points, each pair and the next one bounding a quad, drawn
// blended in one colour. What the drawn view of a cone or a camera is made of.
#include <functional>
#include <vector>

#include "platform/render_data.h"

namespace engine {

class StripRenderer : public Renderer {
 public:
  Color color = Color::White();

  /// World-space points: quad k has corners a[k], b[k], b[k+1], a[k+1]. Both lists are the same
  /// length; a list shorter than two pairs draws nothing.
  std::vector<Vector3> a, b;

  Bounds bounds() const override;
  void OnEnable() override;
  void OnDisable() override;
  static void ForEachActive(const std::function<void(StripRenderer&)>& visit);
};

}  // namespace engine
