#include "game/actors/policeman.h"

#include "game/level/manager_main.h"
#include "platform/game_object.h"
#include "platform/path.h"

void Policeman::InitPoliceman(int _splineIndex) {
  splineIndex = _splineIndex;
  Manager_Main* main = Manager_Main::instance->get();
  if (!main || _splineIndex < 0 || _splineIndex >= static_cast<int>(main->currentSplines.size())) return;
  const engine::OrientedPoint start = main->currentSplines[static_cast<size_t>(_splineIndex)]->GetPoint(0);
  transform()->SetPositionAndRotation(start.position, start.rotation);
}
