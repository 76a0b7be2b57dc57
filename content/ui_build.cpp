/*
 * Builds a label in three steps: a child object under the parent, its rect through Place, then the
 * text component with its style. Both functions return what they set up, so the caller can adjust
 * it further.
 */
#include "content/ui_build.h"

namespace heist::content {

engine::RectTransform* Place(engine::GameObject* go, engine::Vector2 center, engine::Vector2 size) {
  engine::RectTransform* rt = engine::RectTransform::Of(go);
  rt->anchoredPosition = center;
  rt->sizeDelta = size;
  return rt;
}

engine::Text* AddText(engine::GameObject* parent, const char* name, const std::string& text, engine::Vector2 center,
                      engine::Vector2 size, int fontSize, const engine::Color& color, engine::TextAnchor alignment) {
  engine::GameObject* go = engine::GameObject::Create(name, parent->transform());
  Place(go, center, size);
  auto* t = go->AddComponent<engine::Text>();
  t->text = text;
  t->fontSize = fontSize;
  t->alignment = alignment;
  t->color = color;
  t->raycastTarget = false;
  return t;
}

}  // namespace heist::content
