// The service overlays over the interface: the topmost one's shapes and texts, as laid out from
// the stand-ins' state this frame.
#include <algorithm>

#include "app/render/frame_renderer.h"
#include "app/render/overlays.h"
#include "app/render/ui_text.h"

namespace heist::render {

TextLayout LayoutOverlayText(const FontAtlas& font, const OverlayItem& item) {
  const FontStyle style = item.bold ? FontStyle::Bold : FontStyle::Regular;
  const HorizontalAlign across = item.align == OverlayItem::Align::Left    ? HorizontalAlign::Left
                                 : item.align == OverlayItem::Align::Right ? HorizontalAlign::Right
                                                                           : HorizontalAlign::Center;
  float size = item.size;
  TextLayout text = LayoutText(font, style, item.text, size, item.rect, across, VerticalAlign::Middle, true);
  if (text.height > item.rect.height + 0.01f || text.width > item.rect.width + 0.01f) {
    size = BestFitSize(font, style, item.text, item.rect, std::max(6.0f, size * 0.4f), size);
    text = LayoutText(font, style, item.text, size, item.rect, across, VerticalAlign::Middle, true);
  }
  return text;
}

void FrameRenderer::DrawServiceOverlay() {
  const OverlayLayout layout = CurrentOverlayLayout();
  for (const OverlayItem& item : layout.items) {
    if (item.kind == OverlayItem::Kind::Shape) {
      batch_.Rect(item.rect, item.color, item.radius, font_.whiteUv());
      continue;
    }
    const TextLayout text = LayoutOverlayText(font_, item);
    const float size = text.size;
    // Half a screen pixel of soft edge, in the atlas's distance units (as the widgets' texts).
    const float softness = std::clamp(
        0.6f * (FontAtlas::kBakeSize / std::max(1.0f, size * uiScaleY_)) * font_.distancePerPixel(), 0.02f, 0.45f);
    for (const PlacedGlyph& g : text.glyphs) batch_.Glyph(g.quad, g.u0, g.v0, g.u1, g.v1, item.color, softness);
  }
}

}  // namespace heist::render
