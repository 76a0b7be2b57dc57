#include "game/actors/player_control.h"

void Player_Control::InitFunction(const engine::Vector3& _initPos) {
  initPos = _initPos;
  transform()->SetPosition(_initPos);
}
