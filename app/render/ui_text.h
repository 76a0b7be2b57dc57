#pragma once
// How a text of the interface draw list is laid out on screen: shared by the renderer and the
// interface dump, so that what the dump reports is what the player sees.
#include "app/render/font.h"

namespace engine {
struct UiDrawItem;
}

namespace heist::render {

struct OverlayItem;

/// The face a draw item's text uses.
FontStyle UiTextStyle(const engine::UiDrawItem& item);
/// The item's text laid out in its rectangle (labels with a zero-size rectangle from their corner);
/// `defaultSize` is the size of a label that names none.
TextLayout LayoutUiText(const FontAtlas& font, const engine::UiDrawItem& item, float defaultSize);
/// A service overlay's text item laid out as drawn (smaller when it would not fit).
TextLayout LayoutOverlayText(const FontAtlas& font, const OverlayItem& item);
/// The pixels the laid-out glyphs cover (empty when there are none).
engine::Rect InkBounds(const TextLayout& layout);

}  // namespace heist::render
