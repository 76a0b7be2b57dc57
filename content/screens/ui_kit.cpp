/*
 * Builds the pieces of a screen in layers: Widget and Stretched make a placed object, AddImage and
 * Label put a graphic on it, and MakeButton, AddVideoMark, AddShine and MakeScreen combine these.
 * Nothing here keeps state between calls; the new objects hang under the parent given. Give a
 * button its final size before decorating it, since AddVideoMark and AddShine read that size once
 * and do not follow later changes.
 */
#include "content/screens/ui_kit.h"

#include <cmath>

#include "game/ui/ui_effects.h"
#include "platform/game_object.h"

namespace heist::screens {

using engine::GameObject;
using engine::RectTransform;

// Undoes the sRGB curve per channel and weighs the results into a luminance; alpha plays no part.
// The yellow kButton comes to about 0.59 and gets dark ink, the slate kButtonAlt to about 0.10 and
// gets white.
engine::Color InkOn(engine::Color _c) {
  auto channel = [](float v) { return v <= 0.03928f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
  const float luminance = 0.2126f * channel(_c.r) + 0.7152f * channel(_c.g) + 0.0722f * channel(_c.b);
  // The ink with the better contrast: white above about 0.18, dark below.
  return luminance > 0.18f ? palette::kDarkText : palette::kText;
}

GameObject* Widget(const std::string& _name, engine::Transform* _parent, engine::Vector2 _anchor,
                   engine::Vector2 _position, engine::Vector2 _size) {
  GameObject* go = GameObject::Create(_name, _parent);
  RectTransform* r = RectTransform::Of(go);
  // With both anchors on one point, sizeDelta is the size itself, not a margin added to the
  // parent's. Anchor {0.5, 1} with position {0, -12} puts the top edge 12 units below the parent's
  // top.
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
  // Words let touches through, so a press on a button's label reaches the button.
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
  // An empty label makes no text child, so callers of ButtonLabel must expect null.
  if (!_label.empty()) {
    engine::Text* label = Label("Label", go->transform(), _label, {0.5f, 0.5f}, {0, 0}, _size * 0.9f, 54, InkOn(_color));
    label->bestFit = true;
    label->maxSize = 60;
  }
  return button;
}

engine::Text* Title(const std::string& _name, engine::Transform* _parent, const std::string& _text,
                    engine::Vector2 _anchor, engine::Vector2 _position, engine::Vector2 _size, int _fontSize,
                    engine::Color _color) {
  engine::Text* text = Label(_name, _parent, _text, _anchor, _position, _size, _fontSize, _color);
  text->displayFace = true;
  return text;
}

void AddVideoMark(engine::Button* _button) {
  if (!_button) return;
  auto* r = RectTransform::Of(_button->gameObject());
  // Everything scales with the height. At 500 by 120 the mark covers 33.6 to 93.6 from the left,
  // and the label, narrowed to 380 and moved 36 to the right, covers 96 to 476, so the two do not
  // overlap.
  const float h = r->sizeDelta.y;
  GameObject* mark = Widget("VideoMark", _button->transform(), {0, 0.5f}, {h * 0.28f, 0}, {h * 0.5f, h * 0.5f});
  AddImage(mark, palette::kDarkText, "video")->raycastTarget = false;
  // The label makes room for the mark.
  if (engine::Text* label = ButtonLabel(_button)) {
    auto* lr = RectTransform::Of(label->gameObject());
    lr->anchoredPosition.x = h * 0.3f;
    lr->sizeDelta.x = r->sizeDelta.x - h * 1.0f;
  }
}

void AddShine(engine::Button* _button) {
  if (!_button) return;
  const float h = RectTransform::Of(_button->gameObject())->sizeDelta.y;
  // A fifth taller than the button, so the band reaches past its top and bottom edges by a tenth
  // of the height each.
  GameObject* shine = Widget("Shine", _button->transform(), {0.5f, 0.5f}, {0, 0}, {h * 0.35f, h * 1.2f});
  AddImage(shine, {1, 1, 1, 0.28f}, "shine")->raycastTarget = false;
  shine->AddComponent<UI_Shine>();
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
  // A backdrop with zero alpha gets no image at all, rather than an invisible one.
  if (_backdrop.a > 0) AddImage(s.panel, _backdrop);
  s.sub = s.panel->AddComponent<Sub_General>();
  s.sub->canvasName = _name;
  s.sub->parentCanvas = canvas;
  s.sub->typeOfOpen = _open;
  s.sub->openTimeBase = 0.35f;
  // The safe area lies inside the panel, so the backdrop still fills the whole screen while
  // widgets placed under `safe` keep clear of its edges.
  s.safe = Stretched("SafeArea", s.panel->transform());
  s.safe->AddComponent<engine::SafeArea>();
  return s;
}

}  // namespace heist::screens
