#pragma once
// The drawn view of a vision cone or a camera beam: the part of its trigger's floor footprint
// that the eye sees past the walls, yellow while it searches and red once it has seen the thief.
// It asks the same sight test as detection does, after everything has moved, in the frames the
// main camera can see it (detection never reads it). Out of view it is left empty and built on
// the first frame back in view, or at once when someone reads strip().
#include <vector>

#include "game/actors/sight.h"
#include "platform/component.h"
#include "platform/physics.h"
#include "platform/strip_renderer.h"

class Policeman;
class PoliceCameraScript;

class SightFan : public engine::Behaviour {
 public:
  engine::Ref<engine::Transform> eye;      // where the view starts
  float eyeLift = 0;                       // sight is tested this high above the eye's node
  engine::Ref<engine::BoxCollider> area;   // the trigger whose footprint is drawn
  engine::LayerMask blockers = 0;          // what blocks the view
  engine::Ref<Policeman> officer;          // red while he is alerted
  engine::Ref<PoliceCameraScript> camera;  // red while it tracks the thief
  engine::Color searching{1.0f, 0.9f, 0.25f, 0.4f};
  engine::Color alerted{1.0f, 0.12f, 0.1f, 0.5f};
  float floorHeight = 0.04f;

  void Awake() override;
  void LateUpdate() override;

  bool Alerted() const;
  /// The eye as the sight test sees it, in world space.
  engine::Vector3 EyePoint() const;
  /// The drawn strip: pairs of near and far points on the floor, as they stand now (built here
  /// when the fan skipped it out of the camera's view).
  const engine::StripRenderer* strip() const;
  /// Whether the main camera may see this fan now (true when there is no main camera).
  bool InView() const;

  /// How far outside the picture a fan is still built, in world units: room for the camera's
  /// moves between the test and the drawing.
  static constexpr float kViewMargin = 2.0f;

 private:
  void Build() const;

  engine::StripRenderer* strip_ = nullptr;
  // Built lazily from a const read, so the working lists are the cache's own.
  mutable bool stale_ = false;
  mutable sight::Blockers walls_;
  mutable std::vector<engine::Vector2> footprint_, near_, far_;
};
