#pragma once
// Small helpers the screen builders share: anchored widgets laid out for the 1080×1920 reference
// screen, buttons bound to calls, and the screen shell (canvas, panel, safe area).
#include <functional>
#include <string>

#include "game/ui/ui_sub_canvas.h"
#include "platform/math.h"
#include "platform/ui/ui.h"

namespace heist::screens {

/// The look of the game's interface.
namespace palette {
constexpr engine::Color kPanel{0.09f, 0.1f, 0.16f, 0.92f};
constexpr engine::Color kButton{0.98f, 0.76f, 0.12f, 1};
constexpr engine::Color kButtonAlt{0.3f, 0.34f, 0.46f, 1};
constexpr engine::Color kReward{0.2f, 0.78f, 0.35f, 1};
constexpr engine::Color kText{1, 1, 1, 1};
constexpr engine::Color kDarkText{0.12f, 0.1f, 0.08f, 1};
constexpr engine::Color kGold{1, 0.84f, 0.2f, 1};
constexpr engine::Color kCard{0.13f, 0.15f, 0.24f, 1};      // a result card, opaque
constexpr engine::Color kTile{0.2f, 0.23f, 0.35f, 1};       // a shop tile
constexpr engine::Color kSlot{0.26f, 0.28f, 0.38f, 1};      // an empty star slot
constexpr engine::Color kMuted{0.72f, 0.76f, 0.86f, 1};     // secondary text on dark panels
constexpr engine::Color kDanger{1, 0.36f, 0.36f, 1};
constexpr engine::Color kLink{0.45f, 0.75f, 1, 1};
}  // namespace palette

/// Text colour that reads on `_background`: dark ink on light fills, white on dark ones.
engine::Color InkOn(engine::Color _background);
/// A text in the display face (titles, big numbers).
engine::Text* Title(const std::string& _name, engine::Transform* _parent, const std::string& _text,
                    engine::Vector2 _anchor, engine::Vector2 _position, engine::Vector2 _size, int _fontSize,
                    engine::Color _color = palette::kText);
/// The mark of a rewarded video at the left of a button's label.
void AddVideoMark(engine::Button* _button);
/// A band of light that sweeps over the button (the screen's shine group drives it).
void AddShine(engine::Button* _button);

/// A widget object under `parent`, anchored at `anchor` (0..1 of the parent), with its pivot
/// there too, `position` canvas units from it, `size` canvas units big.
engine::GameObject* Widget(const std::string& _name, engine::Transform* _parent, engine::Vector2 _anchor,
                           engine::Vector2 _position, engine::Vector2 _size);
/// A widget spanning its whole parent.
engine::GameObject* Stretched(const std::string& _name, engine::Transform* _parent);
engine::Image* AddImage(engine::GameObject* _go, engine::Color _color, const std::string& _sprite = "");
engine::Text* Label(const std::string& _name, engine::Transform* _parent, const std::string& _text,
                    engine::Vector2 _anchor, engine::Vector2 _position, engine::Vector2 _size, int _fontSize,
                    engine::Color _color = palette::kText);
/// A button with a label; `_onClick` is bound to the button's click event with `_target` as its target.
engine::Button* MakeButton(const std::string& _name, engine::Transform* _parent, const std::string& _label,
                           engine::Vector2 _anchor, engine::Vector2 _position, engine::Vector2 _size,
                           engine::Color _color, engine::Object* _target, std::function<void()> _onClick);
/// The label of a button made by MakeButton.
engine::Text* ButtonLabel(engine::Button* _button);

struct ScreenShell {
  engine::GameObject* canvas = nullptr;  // the screen's own canvas
  engine::GameObject* panel = nullptr;   // carries the screen component
  engine::GameObject* safe = nullptr;    // the part of the panel inside the safe area
  Sub_General* sub = nullptr;
};
/// A screen named `_name` under the main canvas, with a full-screen backdrop of `_backdrop`
/// (transparent for none).
ScreenShell MakeScreen(const std::string& _name, engine::Transform* _mainCanvas, ClassicOpen _open,
                       engine::Color _backdrop, int _sortingOrder);

}  // namespace heist::screens
