/*
 * Tracks enabled strips in a per-world list for ForEachActive and computes the box around a
 * strip's points.
 */
#include "platform/strip_renderer.h"

#include "platform/active_list.h"
#include "platform/game_object.h"
#include "platform/world.h"

namespace engine {

namespace {
WorldStatic<ActiveList<StripRenderer>> g_strips;
}

Bounds StripRenderer::bounds() const {
  if (a.empty()) return Bounds(transform()->position(), Vector3(0));
  // Starts from a real point; starting from a zero box would stretch the bounds to the world
  // origin.
  Bounds box(a.front(), Vector3(0));
  for (const Vector3& p : a) box.Encapsulate(p);
  for (const Vector3& p : b) box.Encapsulate(p);
  return box;
}

void StripRenderer::OnEnable() { g_strips->Add(this); }
void StripRenderer::OnDisable() { g_strips->Remove(this); }
void StripRenderer::ForEachActive(const std::function<void(StripRenderer&)>& visit) { g_strips->ForEach(visit); }

}  // namespace engine
