/*
 * Builds a minimal clickable interface: a scaled canvas holding one square image, plus the event
 * system that handles input for it.
 */
#include "tests/game/actors/widget_helper.h"

#include "platform/game_object.h"
#include "platform/ui/ui.h"

namespace actor_tests {

void MakeCentreWidget(float size) {
  using namespace engine;
  GameObject* canvasObject = GameObject::Create("Canvas");
  canvasObject->AddComponent<Canvas>();
  canvasObject->AddComponent<CanvasScaler>();
  GameObject* button = GameObject::Create("Button", canvasObject->transform());
  button->AddComponent<Image>();
  // Only the size is set; the default anchors and position do the centring.
  RectTransform::Of(button)->sizeDelta = {size, size};
  GameObject::Create("EventSystem")->AddComponent<EventSystem>();
}

}  // namespace actor_tests
