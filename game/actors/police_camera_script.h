#pragma once
// A security camera of a level.
// Thin first version: carries its authored sweep; the sweep, the beam and the alert come with
// the police.
#include "platform/component.h"

class PoliceCameraScript : public engine::Behaviour {
 public:
  float maxAngle = 45;  // half-angle of the sweep, degrees
};
