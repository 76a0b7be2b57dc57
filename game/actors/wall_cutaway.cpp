#include "game/actors/wall_cutaway.h"

#include "platform/frame_loop.h"
#include "platform/mesh.h"
#include "platform/render_data.h"

void WallCutaway::Start() {
  for (engine::MeshFilter* filter : gameObject()->GetComponentsInChildren<engine::MeshFilter>())
    if (filter->mesh.size.y > lowHeight) pieces_.push_back({filter->gameObject(), filter->mesh.size.y});
}

bool WallCutaway::RevealOver() const {
  const engine::GameObject* reveal = roofAndWalls.get();
  if (!reveal) return true;
  if (!reveal->activeInHierarchy()) return false;  // not set up yet: the house is shown whole
  for (const engine::Transform* child : reveal->transform()->children())
    if (child->gameObject()->activeSelf()) return false;
  return true;
}

void WallCutaway::LateUpdate() {
  const float target = RevealOver() ? 1.0f : 0.0f;
  if (lowered_ == target) return;
  const float step = engine::Time::deltaTime() / duration;
  lowered_ = target > lowered_ ? std::min(target, lowered_ + step) : std::max(target, lowered_ - step);
  for (const Piece& p : pieces_) {
    engine::GameObject* wall = p.wall.get();
    auto* filter = wall ? wall->GetComponent<engine::MeshFilter>() : nullptr;
    if (!filter) continue;
    // The wall's node stands at half its full height; its mesh shrinks down onto the floor.
    const float h = p.fullHeight + (lowHeight - p.fullHeight) * lowered_;
    filter->mesh.size.y = h;
    filter->mesh.center.y = (h - p.fullHeight) * 0.5f;
    // Drawn apart while it moves, from the merged buffers of what stands still once it is down.
    if (auto* renderer = wall->GetComponent<engine::MeshRenderer>()) renderer->isStatic = lowered_ == target;
  }
}
