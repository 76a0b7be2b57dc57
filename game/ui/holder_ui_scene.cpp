#include "game/ui/holder_ui_scene.h"

#include "platform/world.h"

namespace {
engine::WorldStatic<engine::Ref<Holder_UIScene>> lastOpened;
}

void Holder_UIScene::OpenScene() {
  ++openCount;
  *lastOpened = this;
}

Holder_UIScene* Holder_UIScene::LastOpened() { return lastOpened->get(); }
