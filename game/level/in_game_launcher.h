#pragma once
// Runs the start-up of the game scene once: curtain, saved game, the two start-up events.
#include "game/state/game_events.h"
#include "game/state/savable.h"
#include "platform/component.h"

class InGame_Launcher : public engine::Behaviour {
 public:
  Manager_Savable* managerSavable = nullptr;
  GameEvent_Base startRoutinePhase1;
  GameEvent_Base startRoutinePhase2;  // never raised
  GameEvent_Base startRoutinePhase3;

  void Start() override { StartRoutine(Launch()); }

 private:
  engine::Routine Launch();
};
