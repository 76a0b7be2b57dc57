#pragma once
// The alarm of a chase, so that a player knows at once he has been seen: a "!" and a flashing
// siren over every policeman who is after him, and a red pulse round the edges of the screen
// while any of them is.
#include <vector>

#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/material.h"

class Policeman;

/// On a policeman: shows its children (the "!" and the siren) while he is alerted.
class ChaseMarker : public engine::Behaviour {
 public:
  engine::Ref<Policeman> officer;
  engine::Ref<engine::GameObject> marker;  // hidden until he is alerted
  engine::Ref<engine::GameObject> siren;   // a light that flashes red and blue on his cap

  void LateUpdate() override;
};

/// On the camera rig: the red frame at the screen's edges while a chase is on.
class ChaseAlarm : public engine::Behaviour {
 public:
  float depth = 0.5f;       // how far in front of the camera the frame is drawn
  float thickness = 0.07f;  // share of the screen's height each band of the frame covers
  float pulsesPerSecond = 1.6f;

  void Awake() override;
  void LateUpdate() override;

  /// Whether any policeman of the level is after the thief now.
  static bool ChaseOn();
  /// How strongly the frame shows this frame, 0 to 1.
  float strength() const { return strength_; }

 private:
  std::vector<engine::GameObject*> bands_;
  engine::MaterialPtr paint_;
  float strength_ = 0, clock_ = 0;
};
