#include "content/screens/ui_kit.h"

#include "platform/game_object.h"

namespace heist::screens {

using engine::GameObject;
using engine::RectTransform;

GameObject* Widget(const std::string& _name, engine::Transform* _parent, engine::Vector2 _anchor,
                   engine::Vector2 _position, engine::Vector2 _size) {
  GameObject* go = GameObject::Create(_name, _parent);
  RectTransform* r = RectTransform::Of(go);
  r->anchorMin = r->anchorMax = r->pivot = _anchor;
  r->anchoredPosition = _position;
  r->sizeDelta = _size;
  return go;
}

GameObject* Stretched(const std::string& _name, engine::Transform* _parent) {
  GameObject* go = GameObject::Create(_name, _parent);
  RectTransform::Of(go)->Stretch();
  return go;
}

engine::Image* AddImage(GameObject* _go, engine::Color _color, const std::string& _sprite) {
  auto* image = _go->AddComponent<engine::Image>();
  image->color = _color;
  image->sprite = _sprite;
  return image;
}

engine::Text* Label(const std::string& _name, engine::Transform* _parent, const std::string& _text,
                    engine::Vector2 _anchor, engine::Vector2 _position, engine::Vector2 _size, int _fontSize,
                    engine::Color _color) {
  auto* text = Widget(_name, _parent, _anchor, _position, _size)->AddComponent<engine::Text>();
  text->text = _text;
  text->fontSize = _fontSize;
  text->color = _color;
  text->raycastTarget = false;
  return text;
}

engine::Button* MakeButton(const std::string& _name, engine::Transform* _parent, const std::string& _label,
                           engine::Vector2 _anchor, engine::Vector2 _position, engine::Vector2 _size,
                           engine::Color _color, engine::Object* _target, std::function<void()> _onClick) {
  GameObject* go = Widget(_name, _parent, _anchor, _position, _size);
  AddImage(go, _color, "rounded");
  auto* button = go->AddComponent<engine::Button>();
  if (_onClick) button->onClick.AddListener(_target, std::move(_onClick));
  if (!_label.empty()) {
    engine::Text* label = Label("Label", go->transform(), _label, {0.5f, 0.5f}, {0, 0}, _size, 54, palette::kDarkText);
    label->bestFit = true;
    label->maxSize = 60;
  }
  return button;
}

engine::Text* ButtonLabel(engine::Button* _button) {
  return _button ? _button->gameObject()->GetComponentInChildren<engine::Text>(true) : nullptr;
}

ScreenShell MakeScreen(const std::string& _name, engine::Transform* _mainCanvas, ClassicOpen _open,
                       engine::Color _backdrop, int _sortingOrder) {
  ScreenShell s;
  s.canvas = GameObject::Create(_name + "_Canvas", _mainCanvas);
  RectTransform::Of(s.canvas);
  auto* canvas = s.canvas->AddComponent<engine::Canvas>();
  canvas->overrideSorting = true;
  canvas->sortingOrder = _sortingOrder;
  s.panel = Stretched(_name, s.canvas->transform());
  if (_backdrop.a > 0) AddImage(s.panel, _backdrop);
  s.sub = s.panel->AddComponent<Sub_General>();
  s.sub->canvasName = _name;
  s.sub->parentCanvas = canvas;
  s.sub->typeOfOpen = _open;
  s.sub->openTimeBase = 0.35f;
  s.safe = Stretched("SafeArea", s.panel->transform());
  s.safe->AddComponent<engine::SafeArea>();
  return s;
}

}  // namespace heist::screens
