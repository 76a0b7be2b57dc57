#include "app/render/font.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include <stb/stb_truetype.h>

namespace heist::render {
namespace {

using engine::Rect;

constexpr unsigned char kOnEdge = 128;
constexpr float kDistanceScale = 128.0f / FontAtlas::kPadding;  // value per pixel of distance

}  // namespace

// What the interface writes: ASCII, Latin-1 and a few signs (quotes, ellipsis, euro, stars, ticks).
std::vector<uint32_t> GlyphRepertoire() {
  std::vector<uint32_t> out;
  for (uint32_t c = 32; c < 127; ++c) out.push_back(c);
  for (uint32_t c = 160; c < 256; ++c) out.push_back(c);
  for (uint32_t c : {0x2013u, 0x2014u, 0x2018u, 0x2019u, 0x201Cu, 0x201Du, 0x2022u, 0x2026u, 0x20ACu, 0x2190u, 0x2192u,
                     0x2605u, 0x2606u, 0x2713u, 0x2717u, 0xFFFDu})
    out.push_back(c);
  return out;
}


std::vector<uint32_t> DecodeUtf8(const std::string& text) {
  std::vector<uint32_t> out;
  out.reserve(text.size());
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  for (size_t i = 0; i < n;) {
    const unsigned char c = s[i];
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    if (extra < 0) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    uint32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      if (i + static_cast<size_t>(k) >= n || (s[i + k] & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (s[i + k] & 0x3F);
    }
    if (!ok) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<size_t>(extra) + 1;
  }
  return out;
}

bool FontAtlas::LoadDefault(std::string& error) {
  return Load("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
              error);
}

bool FontAtlas::Load(const std::string& regularPath, const std::string& boldPath, std::string& error) {
  pixels_.assign(static_cast<size_t>(kAtlasSize) * kAtlasSize, 0);
  // The solid block for shapes sits in the first corner; glyphs follow it.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) pixels_[static_cast<size_t>(y * kAtlasSize + x)] = 255;
  whiteUv_ = {2.0f / kAtlasSize, 2.0f / kAtlasSize};
  penX_ = 6;
  penY_ = 0;
  rowHeight_ = 6;
  distancePerPixel_ = kDistanceScale / 255.0f;
  loaded_ = Bake(regularPath, faces_[0], error) && Bake(boldPath, faces_[1], error);
  return loaded_;
}

bool FontAtlas::Bake(const std::string& path, Face& face, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "font '" + path + "' cannot be read (Debian package fonts-dejavu-core)";
    return false;
  }
  std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  stbtt_fontinfo info;
  if (data.empty() || !stbtt_InitFont(&info, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0))) {
    error = "font '" + path + "' is not a TrueType font";
    return false;
  }
  const float scale = stbtt_ScaleForPixelHeight(&info, kBakeSize);
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
  face.ascent = static_cast<float>(ascent) * scale;
  face.descent = static_cast<float>(descent) * scale;
  face.lineGap = static_cast<float>(gap) * scale;

  for (uint32_t cp : GlyphRepertoire()) {
    const int index = stbtt_FindGlyphIndex(&info, static_cast<int>(cp));
    if (index == 0 && cp != ' ') continue;
    Glyph g;
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&info, index, &advance, &bearing);
    g.advance = static_cast<float>(advance) * scale;
    int w = 0, h = 0, xoff = 0, yoff = 0;
    unsigned char* sdf =
        stbtt_GetGlyphSDF(&info, scale, index, kPadding, kOnEdge, kDistanceScale, &w, &h, &xoff, &yoff);
    if (sdf && w > 0 && h > 0) {
      if (penX_ + w + 1 > kAtlasSize) {
        penX_ = 0;
        penY_ += rowHeight_ + 1;
        rowHeight_ = 0;
      }
      if (penY_ + h > kAtlasSize) {
        stbtt_FreeSDF(sdf, nullptr);
        error = "the glyph atlas is full";
        return false;
      }
      for (int y = 0; y < h; ++y)
        std::copy_n(sdf + y * w, w, pixels_.begin() + static_cast<ptrdiff_t>((penY_ + y) * kAtlasSize + penX_));
      g.visible = true;
      g.x0 = static_cast<float>(xoff);
      g.x1 = static_cast<float>(xoff + w);
      g.y1 = static_cast<float>(-yoff);  // top, y up
      g.y0 = static_cast<float>(-yoff - h);
      const float inv = 1.0f / kAtlasSize;
      g.u0 = static_cast<float>(penX_) * inv;
      g.u1 = static_cast<float>(penX_ + w) * inv;
      g.v1 = static_cast<float>(penY_) * inv;  // atlas rows go down from the top of the glyph
      g.v0 = static_cast<float>(penY_ + h) * inv;
      penX_ += w + 1;
      rowHeight_ = std::max(rowHeight_, h);
    }
    if (sdf) stbtt_FreeSDF(sdf, nullptr);
    face.glyphs[cp] = g;
  }
  return true;
}

const Glyph* FontAtlas::Find(FontStyle style, uint32_t codepoint) const {
  if (!loaded_) return nullptr;
  const auto& glyphs = faces_[Index(style)].glyphs;
  if (auto it = glyphs.find(codepoint); it != glyphs.end()) return &it->second;
  auto it = glyphs.find('?');
  return it != glyphs.end() ? &it->second : nullptr;
}

namespace {

struct Line {
  size_t begin, end;  // code point range
  float width;
};

float Advance(const FontAtlas& atlas, FontStyle style, uint32_t cp, float k) {
  const Glyph* g = atlas.Find(style, cp);
  return g ? g->advance * k : 0;
}

std::vector<Line> BreakLines(const FontAtlas& atlas, FontStyle style, const std::vector<uint32_t>& cps, float k,
                             float maxWidth, bool wrap) {
  std::vector<Line> lines;
  size_t start = 0;
  for (;;) {
    size_t i = start;
    float width = 0, widthAtBreak = 0;
    size_t lastBreak = std::string::npos;
    bool wrapped = false;
    for (; i < cps.size() && cps[i] != '\n'; ++i) {
      const float a = Advance(atlas, style, cps[i], k);
      if (wrap && cps[i] != ' ' && width + a > maxWidth + 0.01f && lastBreak != std::string::npos) {
        wrapped = true;
        break;
      }
      if (cps[i] == ' ') {
        lastBreak = i;
        widthAtBreak = width;
      }
      width += a;
    }
    if (wrapped) {
      // Break at the last space, which is dropped.
      lines.push_back({start, lastBreak, widthAtBreak});
      start = lastBreak + 1;
      continue;
    }
    lines.push_back({start, i, width});
    if (i >= cps.size()) break;
    start = i + 1;
  }
  return lines;
}

}  // namespace

TextLayout LayoutText(const FontAtlas& atlas, FontStyle style, const std::string& utf8, float size, const Rect& box,
                      HorizontalAlign across, VerticalAlign down, bool wrap) {
  TextLayout out;
  out.size = size;
  if (!atlas.loaded() || size <= 0) return out;
  const float k = size / FontAtlas::kBakeSize;
  const std::vector<uint32_t> cps = DecodeUtf8(utf8);
  const std::vector<Line> lines = BreakLines(atlas, style, cps, k, box.width, wrap);
  const float ascent = atlas.ascent(style) * k;
  const float lineHeight = (atlas.ascent(style) - atlas.descent(style) + atlas.lineGap(style)) * k;
  out.lines = static_cast<int>(lines.size());
  out.height = lineHeight * static_cast<float>(lines.size());
  const int column = static_cast<int>(across), row = static_cast<int>(down);
  const float top = row == 0   ? box.yMax()
                    : row == 1 ? box.y + box.height * 0.5f + out.height * 0.5f
                               : box.y + out.height;
  for (size_t li = 0; li < lines.size(); ++li) {
    const Line& line = lines[li];
    out.width = std::max(out.width, line.width);
    float x = column == 0 ? box.x : column == 1 ? box.x + (box.width - line.width) * 0.5f : box.xMax() - line.width;
    const float baseline = top - ascent - lineHeight * static_cast<float>(li);
    for (size_t i = line.begin; i < line.end; ++i) {
      const Glyph* g = atlas.Find(style, cps[i]);
      if (!g) continue;
      if (g->visible)
        out.glyphs.push_back({Rect::MinMax(x + g->x0 * k, baseline + g->y0 * k, x + g->x1 * k, baseline + g->y1 * k),
                              g->u0, g->v0, g->u1, g->v1});
      x += g->advance * k;
    }
  }
  return out;
}

float BestFitSize(const FontAtlas& atlas, FontStyle style, const std::string& utf8, const Rect& box, float minSize,
                  float maxSize) {
  float lo = std::max(1.0f, std::floor(minSize)), hi = std::max(lo, std::floor(maxSize));
  auto fits = [&](float s) {
    const TextLayout t = LayoutText(atlas, style, utf8, s, box, HorizontalAlign::Left, VerticalAlign::Upper, true);
    return t.height <= box.height + 0.01f && t.width <= box.width + 0.01f;
  };
  if (fits(hi)) return hi;
  // Larger sizes need more room, so the sizes that fit form a prefix: search it.
  while (hi - lo > 1) {
    const float mid = std::floor((lo + hi) * 0.5f);
    (fits(mid) ? lo : hi) = mid;
  }
  return lo;
}

}  // namespace heist::render
