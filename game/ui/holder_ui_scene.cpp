/*
 * Moves the game from one screen set to another by closing and opening sub canvases found by name,
 * and remembers the latest set per world.
 */
#include "game/ui/holder_ui_scene.h"

#include "game/ui/ui_sub_canvas.h"
#include "platform/world.h"

namespace {
engine::WorldStatic<engine::Ref<Holder_UIScene>> lastOpened;
}

void Holder_UIScene::OpenScene() {
  ++openCount;
  *lastOpened = this;
  // Closing comes before opening, so a screen that is named in both lists ends up open.
  if (closeOther) UI_SubCanvas::CloseEvery();
  for (const std::string& name : specificCloses)
    if (UI_SubCanvas* sub = UI_SubCanvas::GetCanvas(name)) sub->CloseSub();
  for (const std::string& name : listOfMenuToOpen)
    if (UI_SubCanvas* sub = UI_SubCanvas::GetCanvas(name)) sub->OpenSub();
}

void Holder_UIScene::CloseAllScenes() { UI_SubCanvas::CloseEvery(); }

Holder_UIScene* Holder_UIScene::LastOpened() { return lastOpened->get(); }
