#pragma once
// Small helpers for building interface objects in code: a rect placed from the canvas centre and
// a label on it. The screens that are built by hand (the SDK's pop-ups, its sample scene) share them.
#include <string>

#include "platform/game_object.h"
#include "platform/ui/ui.h"

namespace heist::content {

/// The object's rect, centred at `center` (reference units from the parent's centre), `size` big.
engine::RectTransform* Place(engine::GameObject* go, engine::Vector2 center, engine::Vector2 size);

/// A child label that ignores the pointer (the widget under it takes the press).
engine::Text* AddText(engine::GameObject* parent, const char* name, const std::string& text, engine::Vector2 center,
                      engine::Vector2 size, int fontSize, const engine::Color& color,
                      engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter);

}  // namespace heist::content
