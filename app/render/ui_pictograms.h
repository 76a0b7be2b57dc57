#pragma once
// The interface's pictures that are drawn as shapes rather than plain cards: outlines, a padlock, a
// coin, a bag, a video mark, a shine. A picture is chosen by its sprite name.
#include <vector>

#include "app/render/flat_batch.h"
#include "platform/ui/draw_list.h"

namespace heist::render {

/// Adds the shapes of `item` to `batch` when its sprite names a pictogram; signs made of a glyph
/// (the play mark, the coin's dollar) come back in `marks` as text items to draw over them. False
/// when the sprite is no pictogram (the caller draws a card).
bool DrawPictogram(FlatBatch& batch, engine::Vector2 whiteUv, const engine::UiDrawItem& item, float cornerRadius,
                   std::vector<engine::UiDrawItem>& marks);

}  // namespace heist::render
