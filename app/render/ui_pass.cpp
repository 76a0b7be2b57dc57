// The interface half of a frame: the widget draw list, models inside screens, labels and the
// safe-area outline of the debug view.
#include <algorithm>
#include <cctype>
#include <cmath>

#include <glm/gtc/type_ptr.hpp>

#include "app/render/frame_renderer.h"
#include "app/render/palette.h"
#include "app/render/ui_pictograms.h"
#include "app/render/ui_text.h"
#include "platform/game_object.h"
#include "platform/input.h"
#include "platform/mesh.h"
#include "platform/render_data.h"
#include "platform/ui/draw_list.h"
#include "platform/ui/model_in_ui.h"
#include "platform/world.h"

namespace heist::render {

using engine::Color;
using engine::Matrix4;
using engine::Rect;
using engine::UiDrawItem;
using engine::Vector3;
using engine::Vector4;

namespace {

bool NamesRoundSprite(const std::string& name) {
  std::string lower(name);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  // "rounded" is a card with soft corners, not a disc.
  if (lower.find("rounded") != std::string::npos) return false;
  for (const char* word : {"circle", "round", "dot", "knob", "ring", "sparkle"})
    if (lower.find(word) != std::string::npos) return true;
  return false;
}

// Pictures are drawn as shapes: none is a plain rectangle, a round name a disc or pill, and any
// other name a card with soft corners (buttons, panels), except across the whole screen. The
// corners keep one size on every card, so that a tall panel is not drawn as a lozenge; thin bars
// become pills.
float CornerRadius(const UiDrawItem& item, float screenWidth) {
  if (item.sprite.empty()) return 0;
  const float shortSide = std::min(item.rect.width, item.rect.height);
  if (NamesRoundSprite(item.sprite)) return shortSide * 0.5f;
  if (item.rect.width >= screenWidth * 0.95f) return 0;
  return std::min(shortSide * 0.5f, screenWidth * 0.045f);
}

// Pictures that are a mark of the font, drawn as that glyph filling their rectangle.
const char* SymbolOf(const std::string& sprite) {
  if (sprite == "star") return "\u2605";
  if (sprite == "check") return "\u2713";
  if (sprite == "cross") return "\u2717";
  return nullptr;
}

}  // namespace

// A key: a round bow with its hole on the left, the shaft to the right with two bits under it.
void FrameRenderer::DrawKeyShape(const Rect& r, const Color& color) {
  const engine::Vector2 white = font_.whiteUv();
  const float s = std::min(r.width, r.height);
  const float x = r.x + (r.width - s) * 0.5f, y = r.y + (r.height - s) * 0.5f;
  const float cy = y + s * 0.5f;
  const Color hole(color.r * 0.35f, color.g * 0.35f, color.b * 0.35f, color.a);
  batch_.Rect(Rect(x + s * 0.44f, cy - s * 0.08f, s * 0.54f, s * 0.16f), color, s * 0.04f, white);
  batch_.Rect(Rect(x + s * 0.70f, cy - s * 0.28f, s * 0.09f, s * 0.22f), color, s * 0.02f, white);
  batch_.Rect(Rect(x + s * 0.86f, cy - s * 0.24f, s * 0.09f, s * 0.18f), color, s * 0.02f, white);
  batch_.Rect(Rect(x + s * 0.02f, cy - s * 0.25f, s * 0.5f, s * 0.5f), color, s * 0.25f, white);
  batch_.Rect(Rect(x + s * 0.17f, cy - s * 0.1f, s * 0.2f, s * 0.2f), hole, s * 0.1f, white);
}

void FrameRenderer::SetClip(bool clipped, const Rect& clip) {
  if (clipped == clipOn_ && (!clipped || clip == clip_)) return;
  batch_.Flush();
  clipOn_ = clipped;
  clip_ = clip;
  if (!clipped) {
    glDisable(GL_SCISSOR_TEST);
    return;
  }
  glEnable(GL_SCISSOR_TEST);
  const int x0 = static_cast<int>(std::floor(clip.x * uiScaleX_)),
            y0 = static_cast<int>(std::floor(clip.y * uiScaleY_));
  const int x1 = static_cast<int>(std::ceil(clip.xMax() * uiScaleX_));
  const int y1 = static_cast<int>(std::ceil(clip.yMax() * uiScaleY_));
  glScissor(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
}

void FrameRenderer::DrawUi(int width, int height) {
  engine::World& world = engine::World::Current();
  const float w = static_cast<float>(world.screenWidth()), h = static_cast<float>(world.screenHeight());
  const Matrix4 screen = glm::ortho(0.0f, w, 0.0f, h, -1.0f, 1.0f);
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  UseFlat(screen);
  const float labelSize = std::max(14.0f, std::round(h / 48.0f));
  for (const UiDrawItem& item : engine::UiDrawList::Items()) {
    SetClip(item.clipped, item.clip);
    switch (item.kind) {
      case UiDrawItem::Kind::Image:
        if (const char* symbol = SymbolOf(item.sprite)) {
          UiDrawItem mark = item;
          mark.kind = UiDrawItem::Kind::Text;
          mark.text = symbol;
          mark.bestFit = false;
          mark.fontSize = std::min(item.rect.width, item.rect.height) * 1.15f;
          mark.alignment = engine::TextAnchor::MiddleCenter;
          DrawUiText(mark, labelSize);
          break;
        }
        if (item.sprite == "key") {
          DrawKeyShape(item.fillRect, item.color);
          break;
        }
        marks_.clear();
        if (DrawPictogram(batch_, font_.whiteUv(), item, CornerRadius(item, w), marks_)) {
          for (const UiDrawItem& mark : marks_) DrawUiText(mark, labelSize);
          break;
        }
        batch_.Rect(item.fillRect, item.color, CornerRadius(item, w), font_.whiteUv());
        break;
      case UiDrawItem::Kind::Text:
      case UiDrawItem::Kind::Label: DrawUiText(item, labelSize); break;
      case UiDrawItem::Kind::Model:
        batch_.Flush();
        DrawUiModel(item);
        UseFlat(screen);
        break;
    }
  }
  SetClip(false, {});
  DrawServiceOverlay();
  if (!overlayText.empty()) {
    UiDrawItem overlay;
    overlay.kind = UiDrawItem::Kind::Label;
    overlay.text = overlayText;
    overlay.rect = Rect(w * 0.02f, h * 0.9f, w * 0.96f, h * 0.08f);
    overlay.alignment = engine::TextAnchor::UpperRight;
    overlay.color = palette::kOverlay;
    DrawUiText(overlay, labelSize);
  }
  if (debugDraw) {
    const Rect safe = engine::Screen::safeArea();
    const engine::Vector2 white = font_.whiteUv();
    const Vector3 c[4] = {{safe.x + 1, safe.y + 1, 0},
                          {safe.xMax() - 1, safe.y + 1, 0},
                          {safe.xMax() - 1, safe.yMax() - 1, 0},
                          {safe.x + 1, safe.yMax() - 1, 0}};
    for (int i = 0; i < 4; ++i) batch_.Line(c[i], c[(i + 1) % 4], palette::kSafeArea, white);
  }
  batch_.Flush();
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
}

FontStyle UiTextStyle(const UiDrawItem& item) {
  // Widgets use the bold face, as casual game screens do, or the display face for titles; labels
  // (debug overlays) the regular one.
  if (item.kind == UiDrawItem::Kind::Label) return FontStyle::Regular;
  return item.displayFace ? FontStyle::Display : FontStyle::Bold;
}

TextLayout LayoutUiText(const FontAtlas& font, const UiDrawItem& item, float defaultSize) {
  const bool label = item.kind == UiDrawItem::Kind::Label;
  const bool pointLabel = label && item.rect.width <= 0 && item.rect.height <= 0;
  const FontStyle style = UiTextStyle(item);
  // Only a label may leave its size to the renderer: a widget's text at size 0 belongs to a panel
  // scaled to nothing (a card before it pops in) and shows nothing.
  float size = label && item.fontSize <= 0 ? defaultSize : item.fontSize;
  if (item.bestFit && !label) size = BestFitSize(font, style, item.text, item.rect, item.minFontSize, item.maxFontSize);
  if (size < 0.5f) return {};
  const int anchor = pointLabel ? 0 : static_cast<int>(item.alignment);  // UpperLeft ... LowerRight
  return LayoutText(font, style, item.text, size, item.rect, static_cast<HorizontalAlign>(anchor % 3),
                    static_cast<VerticalAlign>(anchor / 3), !pointLabel);
}

Rect InkBounds(const TextLayout& layout) {
  if (layout.glyphs.empty()) return {};
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  for (const PlacedGlyph& g : layout.glyphs) {
    x0 = std::min(x0, g.quad.x);
    y0 = std::min(y0, g.quad.y);
    x1 = std::max(x1, g.quad.xMax());
    y1 = std::max(y1, g.quad.yMax());
  }
  return Rect::MinMax(x0, y0, x1, y1);
}

void FrameRenderer::DrawUiText(const UiDrawItem& item, float defaultSize) {
  if (item.text.empty() || item.color.a <= 0) return;
  const bool label = item.kind == UiDrawItem::Kind::Label;
  const TextLayout layout = LayoutUiText(font_, item, defaultSize);
  const float size = layout.size;
  // Half a screen pixel of soft edge, in the atlas's distance units.
  const float softness = std::clamp(
      0.6f * (FontAtlas::kBakeSize / std::max(1.0f, size * uiScaleY_)) * font_.distancePerPixel(), 0.02f, 0.45f);
  if (label || item.dropShadow) {
    // A shadow keeps labels readable over any scene.
    const float o = std::max(1.0f, size / (label ? 16.0f : 14.0f));
    Color shadow = palette::kLabelShadow;
    shadow.a *= item.color.a;
    for (const PlacedGlyph& g : layout.glyphs)
      batch_.Glyph({g.quad.x + o, g.quad.y - o, g.quad.width, g.quad.height}, g.u0, g.v0, g.u1, g.v1, shadow, softness);
  }
  for (const PlacedGlyph& g : layout.glyphs) batch_.Glyph(g.quad, g.u0, g.v0, g.u1, g.v1, item.color, softness);
}

void FrameRenderer::DrawUiModel(const UiDrawItem& item) {
  engine::GameObject* holder = item.object.get();
  if (!holder || item.pixelsPerUnit <= 0 || item.color.a <= 0.01f) return;
  engine::World& world = engine::World::Current();
  const float w = static_cast<float>(world.screenWidth()), h = static_cast<float>(world.screenHeight());
  // The interface camera looks along the holder's forward; one world unit is pixelsPerUnit pixels
  // and the holder's origin sits at the rectangle's pivot.
  const auto* settings = holder->GetComponent<engine::ModelInUi>();
  float ppu = item.pixelsPerUnit;
  Vector3 centre(item.pivot, 0);
  Vector3 origin(0);  // the holder-space point put at `centre`
  if (settings && settings->fitToRect) {
    // The model's reach about its vertical axis and its height decide the scale, so that it keeps
    // its size while it turns; it is centred in the rectangle.
    const Matrix4 toHolder = holder->transform()->worldToLocalMatrix();
    float reach = 0, low = 1e30f, high = -1e30f, left = 1e30f, right = -1e30f;
    for (engine::MeshRenderer* r : holder->GetComponentsInChildren<engine::MeshRenderer>()) {
      if (r->gameObject()->layer() != engine::kUiModelLayer || !r->isActiveAndEnabled()) continue;
      const engine::Bounds b = r->bounds();
      for (int k = 0; k < 8; ++k) {
        const Vector3 p(toHolder * Vector4(k & 1 ? b.max().x : b.min().x, k & 2 ? b.max().y : b.min().y,
                                           k & 4 ? b.max().z : b.min().z, 1));
        reach = std::max(reach, std::sqrt(p.x * p.x + p.z * p.z));
        low = std::min(low, p.y);
        high = std::max(high, p.y);
        left = std::min(left, p.x);
        right = std::max(right, p.x);
      }
    }
    if (high <= low || reach <= 0) return;
    const float share = std::clamp(settings->fillShare, 0.05f, 1.0f);
    ppu = std::min(item.rect.width * share / (2 * reach), item.rect.height * share / (high - low));
    centre = Vector3(item.rect.x + item.rect.width * 0.5f, item.rect.y + item.rect.height * 0.5f, 0);
    // A still model is centred on its own box; a turning one on the axis it turns about.
    origin = Vector3(settings->silhouette ? (left + right) * 0.5f : 0.0f, (low + high) * 0.5f, 0);
    if (settings->silhouette) ppu = std::min(ppu, item.rect.width * share / std::max(0.001f, right - left));
  }
  const Matrix4 view = glm::translate(Matrix4(1), centre) * glm::scale(Matrix4(1), Vector3(ppu, ppu, -ppu)) *
                       glm::translate(Matrix4(1), -origin) * holder->transform()->worldToLocalMatrix();
  const Matrix4 projection = glm::ortho(0.0f, w, 0.0f, h, -100000.0f, 100000.0f);
  const engine::Quaternion facing = holder->transform()->rotation();
  Lighting l;
  l.direction = facing * glm::normalize(Vector3(0.35f, -0.6f, 0.75f));
  l.color = Vector3(palette::kSun.r, palette::kSun.g, palette::kSun.b) * 0.65f;
  l.sky = Vector3(palette::kSky.r, palette::kSky.g, palette::kSky.b) * 0.85f;
  l.ground = Vector3(palette::kGround.r, palette::kGround.g, palette::kGround.b) * 0.85f;
  if (settings && settings->silhouette) {
    // No light but a dim sky: the shape reads, its colours do not.
    l.color = Vector3(0);
    l.sky = l.ground = Vector3(0.03f, 0.035f, 0.05f);
  }
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  glDepthFunc(GL_LEQUAL);
  glClear(GL_DEPTH_BUFFER_BIT);
  glDisable(GL_BLEND);
  UseLit(projection * view, Vector4(facing * Vector3(0, 0, -1), 0), l);
  for (engine::MeshRenderer* r : holder->GetComponentsInChildren<engine::MeshRenderer>()) {
    if (r->gameObject()->layer() != engine::kUiModelLayer || !r->isActiveAndEnabled()) continue;
    DrawMesh(*r, Matrix4(1));
  }
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
}

}  // namespace heist::render
