/*
 * Keeps the points of a line, converts them to world space and derives bounds from them, while
 * enabling and disabling keeps the list behind ForEachActive up to date.
 */
#include "platform/line_renderer.h"

#include <algorithm>
#include <cassert>

#include "platform/active_list.h"
#include "platform/game_object.h"
#include "platform/world.h"

namespace engine {

namespace {
WorldStatic<ActiveList<LineRenderer>> g_lines;
}

// A negative count becomes 0; cast directly to size_t it would ask for an enormous vector.
void LineRenderer::SetPositionCount(int count) { positions_.resize(static_cast<size_t>(std::max(0, count))); }

void LineRenderer::SetPosition(int index, const Vector3& position) {
  assert(index >= 0 && index < positionCount());
  if (index < 0 || index >= positionCount()) return;
  positions_[static_cast<size_t>(index)] = position;
}

Vector3 LineRenderer::GetPosition(int index) const {
  assert(index >= 0 && index < positionCount());
  if (index < 0 || index >= positionCount()) return Vector3(0);
  return positions_[static_cast<size_t>(index)];
}

Vector3 LineRenderer::WorldPosition(int index) const {
  const Vector3 p = GetPosition(index);
  return useWorldSpace ? p : transform()->TransformPoint(p);
}

Bounds LineRenderer::bounds() const {
  // Without points there is no first one to start from, so the box is empty at the object's
  // position.
  if (positions_.empty()) return Bounds(transform()->position(), Vector3(0));
  Bounds b(WorldPosition(0), Vector3(0));
  for (int i = 1; i < positionCount(); ++i) b.Encapsulate(WorldPosition(i));
  const float w = std::max(startWidth, endWidth);
  // Half the wider end is added on every axis, whichever way the strip faces: widths 0.1 and 0.3
  // add 0.15.
  b.extents += Vector3(w * 0.5f);
  return b;
}

void LineRenderer::OnEnable() { g_lines->Add(this); }
void LineRenderer::OnDisable() { g_lines->Remove(this); }
void LineRenderer::ForEachActive(const std::function<void(LineRenderer&)>& visit) { g_lines->ForEach(visit); }

}  // namespace engine
