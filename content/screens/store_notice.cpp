#include "content/screens/store_notice.h"

#include "content/screens/ui_kit.h"
#include "game/ui/ui_store_notice.h"
#include "platform/ui/canvas.h"

using engine::GameObject;

namespace heist::screens {

UI_StoreNotice* BuildStoreNotice(engine::Transform* _mainCanvas) {
  GameObject* root = Stretched("StoreNotice_Canvas", _mainCanvas);
  auto* canvas = root->AddComponent<engine::Canvas>();
  canvas->overrideSorting = true;
  canvas->sortingOrder = 90;  // over every screen, under nothing that asks the player anything
  GameObject* safe = Stretched("SafeArea", root->transform());
  safe->AddComponent<engine::SafeArea>();

  // A strip under the top row of buttons: it covers none of them, and play goes on beneath it.
  GameObject* line = Widget("Notice", safe->transform(), {0.5f, 1}, {0, -180}, {1000, 132});
  AddImage(line, {0.55f, 0.12f, 0.12f, 0.94f}, "rounded")->raycastTarget = false;
  Label("Title", line->transform(), "PROGRESS CAN'T BE SAVED RIGHT NOW", {0.5f, 1}, {0, -12}, {960, 56}, 40);
  Label("Detail", line->transform(), "It is kept, and saved as soon as the device lets it", {0.5f, 0}, {0, 14},
        {960, 48}, 32, {1, 0.88f, 0.85f, 1});
  line->SetActive(false);

  auto* notice = root->AddComponent<UI_StoreNotice>();
  notice->line = line;
  return notice;
}

}  // namespace heist::screens
