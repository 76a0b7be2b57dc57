#pragma once
// Lines through a list of points (patrol paths drawn on the floor).
#include <functional>
#include <vector>

#include "platform/render_data.h"

namespace engine {

/// A strip through `positions`, in world space unless `useWorldSpace` is off (then in the
/// object's local space). Width and colour run linearly from start to end.
class LineRenderer : public Renderer {
 public:
  bool useWorldSpace = true;
  bool loop = false;  // joins the last point back to the first
  float startWidth = 0.1f, endWidth = 0.1f;
  Color startColor = Color::White(), endColor = Color::White();

  int positionCount() const { return static_cast<int>(positions_.size()); }
  /// Grows with points at the origin or drops points from the end.
  void SetPositionCount(int count);
  /// An index outside 0..positionCount-1 is a programmer error and is ignored.
  void SetPosition(int index, const Vector3& position);
  Vector3 GetPosition(int index) const;
  void SetPositions(const std::vector<Vector3>& positions) { positions_ = positions; }
  const std::vector<Vector3>& positions() const { return positions_; }
  void SetWidth(float width) { startWidth = endWidth = width; }
  void SetColor(const Color& c) { startColor = endColor = c; }
  /// A point in world space, whatever `useWorldSpace` says.
  Vector3 WorldPosition(int index) const;

  Bounds bounds() const override;
  void OnEnable() override;
  void OnDisable() override;
  static void ForEachActive(const std::function<void(LineRenderer&)>& visit);

 private:
  std::vector<Vector3> positions_;
};

}  // namespace engine
