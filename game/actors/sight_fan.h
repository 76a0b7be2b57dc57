#pragma once
// The drawn view of a vision cone or a camera beam: the part of its trigger's floor footprint
// that the eye sees past the walls, yellow while it searches and red once it has seen the thief.
// It asks the same sight test as detection does, every frame, after everything has moved.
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
  /// The drawn strip: pairs of near and far points on the floor.
  const engine::StripRenderer* strip() const { return strip_; }

 private:
  engine::StripRenderer* strip_ = nullptr;
  sight::Blockers walls_;
  std::vector<engine::Vector2> footprint_, near_, far_;
};
