#pragma once
// How the cars move when their animators are told to: the thief's car hops on "Boing" and, on
// "Victory", backs out onto the street, turns and drives off along it with puffs of smoke; the
// police car, out of sight until "Police", races up the street with its light flashing and pulls
// in at its spot. Each motion is a function of the time since its trigger, so it plays the same
// at any frame rate and stays put once done.
#include <string>

#include "platform/animation.h"
#include "platform/component.h"
#include "platform/math.h"

/// Where the street runs in front of a house: on the scenery, for the cars to find.
class StreetLine : public engine::Behaviour {
 public:
  float middleZ = 0;  // z of the middle of the road, in the level's space
};

class VehicleMotion : public engine::Behaviour {
 public:
  enum class Role { Getaway, Police };
  Role role = Role::Getaway;
  /// The animator whose triggers start the motions; by default the first one on the object or
  /// below it.
  engine::Animator* animator = nullptr;
  /// What moves: by default this object.
  engine::Transform* body = nullptr;
  float driveSpeed = 14;     // units per second at full speed on the street
  float exitDirection = 1;   // along world x: +1 drives off to the right
  float arrivalTime = 1.1f;  // the police car's run from out of sight to its spot

  void Awake() override;
  void Start() override;
  void LateUpdate() override;

  /// Seconds since the getaway's "Victory", or a negative number before it.
  float TimeDriving() const;

 private:
  void Getaway(float boing, float victory);
  void PoliceRun(float sincePolice);
  float RoadZ() const;

  engine::Vector3 restPosition_{0, 0, 0};  // local to the parent, as authored
  engine::Quaternion restRotation_ = engine::IdentityRotation();
  engine::Vector3 restScale_{1, 1, 1};
  int boingId_ = 0, victoryId_ = 0, policeId_ = 0;
  float boingAt_ = -1, victoryAt_ = -1, policeAt_ = -1;  // world time of each trigger, -1 before
  float puffClock_ = 0;
  int seenFrame_ = 0;
};
