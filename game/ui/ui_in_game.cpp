#include "game/ui/ui_in_game.h"

#include "platform/object.h"

engine::WorldStatic<engine::Ref<UI_InGame>> UI_InGame::instance;

void UI_InGame::Awake() {
  if (UI_InGame* old = instance->get(); old && old != this) engine::Destroy(old->gameObject());
  *instance = this;
}
