#pragma once
// A policeman.
// Thin first version: takes up his path and stands at its start; patrolling, the vision cone and
// the chase come with the police.
#include "platform/component.h"

class Policeman : public engine::Behaviour {
 public:
  int splineIndex = -1;

  /// Set-up on the controller's path `_splineIndex`.
  void InitPoliceman(int _splineIndex);
};
