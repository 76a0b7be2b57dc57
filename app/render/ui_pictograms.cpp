#include "app/render/ui_pictograms.h"

#include <algorithm>
#include <cmath>

namespace heist::render {

using engine::Color;
using engine::Rect;
using engine::UiDrawItem;
using engine::Vector2;
using engine::Vector3;

namespace {

Color Shade(const Color& c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }
Color Lighten(const Color& c, float k) { return {c.r + (1 - c.r) * k, c.g + (1 - c.g) * k, c.b + (1 - c.b) * k, c.a}; }

// The square of side s centred in r.
Rect Square(const Rect& r) {
  const float s = std::min(r.width, r.height);
  return {r.x + (r.width - s) * 0.5f, r.y + (r.height - s) * 0.5f, s, s};
}

UiDrawItem Mark(const UiDrawItem& item, const Rect& r, const char* text, const Color& color, float size) {
  UiDrawItem mark;
  mark.kind = UiDrawItem::Kind::Text;
  mark.rect = r;
  mark.text = text;
  mark.color = color;
  mark.fontSize = size;
  mark.alignment = engine::TextAnchor::MiddleCenter;
  mark.clipped = item.clipped;
  mark.clip = item.clip;
  return mark;
}

}  // namespace

bool DrawPictogram(FlatBatch& batch, Vector2 white, const UiDrawItem& item, float cornerRadius,
                   std::vector<UiDrawItem>& marks) {
  const std::string& sprite = item.sprite;
  const Rect& r = item.fillRect;
  const Color& c = item.color;
  if (sprite == "frame" || sprite == "frame_selected") {
    // The worn item's thick outline; a thin one on the others.
    const float t = std::min(r.width, r.height) * (sprite == "frame" ? 0.025f : 0.06f);
    batch.Outline(r, c, cornerRadius, std::max(1.5f, t), white);
    return true;
  }
  if (sprite == "lock") {
    // A padlock: the shackle's arch over a body with a keyhole.
    const Rect s = Square(r);
    const float u = s.width;
    const Rect body(s.x + u * 0.18f, s.y + u * 0.08f, u * 0.64f, u * 0.5f);
    batch.Outline(Rect(s.x + u * 0.3f, s.y + u * 0.38f, u * 0.4f, u * 0.54f), c, u * 0.2f, u * 0.1f, white);
    batch.Rect(body, c, u * 0.1f, white);
    const Color hole = Shade(c, 0.3f);
    batch.Rect(Rect(s.x + u * 0.45f, s.y + u * 0.2f, u * 0.1f, u * 0.2f), hole, u * 0.05f, white);
    batch.Rect(Rect(s.x + u * 0.42f, s.y + u * 0.3f, u * 0.16f, u * 0.16f), hole, u * 0.08f, white);
    return true;
  }
  if (sprite == "coin") {
    // A gold coin: a darker rim, a face, and the dollar sign struck in it.
    const Rect s = Square(r);
    const float u = s.width;
    batch.Rect(s, Shade(c, 0.78f), u * 0.5f, white);
    const Rect face(s.x + u * 0.1f, s.y + u * 0.1f, u * 0.8f, u * 0.8f);
    batch.Rect(face, c, u * 0.4f, white);
    batch.Rect(Rect(s.x + u * 0.22f, s.y + u * 0.5f, u * 0.56f, u * 0.3f), Lighten(c, 0.35f), u * 0.15f, white);
    marks.push_back(Mark(item, face, "$", Shade(c, 0.55f), u * 0.62f));
    return true;
  }
  if (sprite == "bag") {
    // A sack of loot: a round body, a tied neck, a dollar sign on it.
    const Rect s = Square(r);
    const float u = s.width;
    const Color tie = Shade(c, 0.7f);
    batch.Rect(Rect(s.x + u * 0.08f, s.y, u * 0.84f, u * 0.72f), c, u * 0.36f, white);
    batch.Rect(Rect(s.x + u * 0.34f, s.y + u * 0.64f, u * 0.32f, u * 0.18f), c, u * 0.06f, white);
    batch.Rect(Rect(s.x + u * 0.3f, s.y + u * 0.66f, u * 0.4f, u * 0.08f), tie, u * 0.04f, white);
    batch.Rect(Rect(s.x + u * 0.26f, s.y + u * 0.8f, u * 0.2f, u * 0.18f), c, u * 0.09f, white);
    batch.Rect(Rect(s.x + u * 0.54f, s.y + u * 0.8f, u * 0.2f, u * 0.18f), c, u * 0.09f, white);
    marks.push_back(Mark(item, Rect(s.x, s.y + u * 0.04f, u, u * 0.62f), "$", tie, u * 0.5f));
    return true;
  }
  if (sprite == "video") {
    // The mark of a rewarded video: a small screen with a play sign.
    const Rect s = Square(r);
    const float u = s.width;
    const Rect screen(s.x, s.y + u * 0.14f, u, u * 0.72f);
    batch.Rect(screen, c, u * 0.16f, white);
    marks.push_back(Mark(item, Rect(screen.x + u * 0.06f, screen.y, screen.width, screen.height), "\u25B6",
                         Shade(c, 0.25f), u * 0.55f));
    return true;
  }
  if (sprite == "switch_on" || sprite == "switch_off") {
    // A switch: a pill track with its knob at the right (on, in the colour) or left (off, grey).
    const bool on = sprite == "switch_on";
    const Color track = on ? c : Color(0.42f, 0.45f, 0.55f, c.a);
    batch.Rect(r, track, r.height * 0.5f, white);
    const float k = r.height * 0.8f, m = r.height * 0.1f;
    const Rect knob(on ? r.xMax() - m - k : r.x + m, r.y + m, k, k);
    batch.Rect(knob, Color(1, 1, 1, c.a), k * 0.5f, white);
    return true;
  }
  if (sprite == "gear") {
    // A cog: teeth round a ring with a hole.
    const Rect s = Square(r);
    const float u = s.width;
    const Vector2 o = s.center();
    for (int i = 0; i < 8; ++i) {
      const float a = 0.7854f * static_cast<float>(i);
      const Vector2 d(std::cos(a), std::sin(a)), n(-d.y, d.x);
      const Vector2 p0 = o + d * (u * 0.26f), p1 = o + d * (u * 0.48f);
      const float hw = u * 0.075f;
      const Vector3 q[4] = {{p0.x - n.x * hw, p0.y - n.y * hw, 0},
                            {p1.x - n.x * hw, p1.y - n.y * hw, 0},
                            {p1.x + n.x * hw, p1.y + n.y * hw, 0},
                            {p0.x + n.x * hw, p0.y + n.y * hw, 0}};
      const Vector2 uv[4] = {white, white, white, white};
      batch.Quad(q, uv, c, FlatKind::Shape, 0, 0, 0);
    }
    batch.Outline(Rect(o.x - u * 0.34f, o.y - u * 0.34f, u * 0.68f, u * 0.68f), c, u * 0.34f, u * 0.19f, white);
    return true;
  }
  if (sprite == "trophy") {
    // A cup on a stem and a base, with handles.
    const Rect s = Square(r);
    const float u = s.width;
    batch.Rect(Rect(s.x + u * 0.24f, s.y + u * 0.42f, u * 0.52f, u * 0.48f), c, u * 0.2f, white);
    batch.Rect(Rect(s.x + u * 0.24f, s.y + u * 0.7f, u * 0.52f, u * 0.2f), c, u * 0.02f, white);
    batch.Outline(Rect(s.x + u * 0.08f, s.y + u * 0.55f, u * 0.3f, u * 0.3f), c, u * 0.15f, u * 0.07f, white);
    batch.Outline(Rect(s.x + u * 0.62f, s.y + u * 0.55f, u * 0.3f, u * 0.3f), c, u * 0.15f, u * 0.07f, white);
    batch.Rect(Rect(s.x + u * 0.44f, s.y + u * 0.2f, u * 0.12f, u * 0.26f), c, 0, white);
    batch.Rect(Rect(s.x + u * 0.28f, s.y + u * 0.08f, u * 0.44f, u * 0.14f), c, u * 0.05f, white);
    return true;
  }
  if (sprite == "shine") {
    // A slanted band of light; the button's mask keeps it inside.
    const float lean = r.height * 0.35f;
    const Vector3 q[4] = {{r.x, r.y, 0}, {r.xMax(), r.y, 0}, {r.xMax() + lean, r.yMax(), 0}, {r.x + lean, r.yMax(), 0}};
    const Vector2 uv[4] = {white, white, white, white};
    batch.Quad(q, uv, c, FlatKind::Shape, 0, r.width * 0.5f, r.height * 0.5f);
    return true;
  }
  return false;
}

}  // namespace heist::render
