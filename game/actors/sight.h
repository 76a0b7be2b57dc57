#pragma once
// What an eye sees across the floor plan. Walls block the view; nothing else does. The police
// cones, the security cameras and the fans drawn for them all ask here, so the danger drawn on
// the floor is the danger the rules check.
//
// The view is tested in the horizontal plane at the eye's height: a solid collider on the
// blocking layers whose box spans that height blocks a line of sight that crosses its footprint.
// A box the eye stands inside blocks nothing (as a ray cast skips the collider it starts in).
#include <vector>

#include "platform/math.h"
#include "platform/physics.h"

namespace sight {

/// The footprint of one blocking box: four corners, counter-clockwise seen from above.
struct Footprint {
  engine::Vector2 corner[4];
  engine::Vector2 min, max;  // its axis-aligned bounds, to skip it quickly

  bool Contains(const engine::Vector2& p) const;
  /// The nearest crossing of the segment from `a` along `d` (t in [0, 1]) with its outline.
  bool Crossing(const engine::Vector2& a, const engine::Vector2& d, float* t) const;
};

/// The walls as the eye's height meets them, gathered once and asked many times.
class Blockers {
 public:
  /// Every enabled, active, non-trigger collider on `layers` whose box spans height `y` and
  /// reaches the floor rectangle [min, max] (x/z). Keeps its memory for the next gathering.
  void Gather(engine::LayerMask layers, float y, const engine::Vector2& min, const engine::Vector2& max);
  const std::vector<Footprint>& footprints() const { return footprints_; }
  /// Room for `walls` footprints, so that gathering in play takes no memory.
  void Reserve(size_t walls);

  /// Whether nothing blocks the straight line from `eye` to `target`.
  bool Clear(const engine::Vector2& eye, const engine::Vector2& target) const;
  /// How far along the unit direction `dir` the eye sees, at most `range`.
  float Reach(const engine::Vector2& eye, const engine::Vector2& dir, float range) const;

 private:
  std::vector<Footprint> footprints_;
  std::vector<engine::Collider*> found_;
};

/// Whether an eye at `eye` sees `target` past the colliders on `blockers`, tested at the eye's
/// height. This is the test of detection.
bool CanSee(const engine::Vector3& eye, const engine::Vector3& target, engine::LayerMask blockers);
/// Makes this thread's room for CanSee now, so that the first sight test in play takes no memory.
void PrepareCanSee();

/// The part of a convex floor area (corners in order, x/z) that the eye sees, as a strip of rays:
/// for each ray a near and a far point, the part of the ray that lies in the area and in view.
/// Two neighbouring rays bound a quad that is wholly inside the area and wholly in view. Empty
/// when the eye sees none of it. `blockers` should hold the walls gathered at the eye's height.
void VisibleArea(const Blockers& blockers, const engine::Vector2& eye, const std::vector<engine::Vector2>& area,
                 std::vector<engine::Vector2>& nearPoints, std::vector<engine::Vector2>& farPoints);

/// The floor footprint of a box collider as it stands now, corners in order.
void FootprintOf(const engine::Collider& collider, std::vector<engine::Vector2>& corners);

inline engine::Vector2 Flat(const engine::Vector3& p) { return {p.x, p.z}; }

}  // namespace sight
