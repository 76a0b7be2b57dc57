#include "game/actors/prop_script.h"

#include "platform/game_object.h"

void PropScript::InitFunction(bool _isSpecial) {
  isSpecial = _isSpecial;
  initScale = transform()->localScale;
  transform()->localScale = {0, 0, 0};
}

void PropScript::CallScaleUpRoutine() {
  hasPoppedUp = true;
  transform()->localScale = initScale;
}
