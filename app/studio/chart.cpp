/*
 * Draws into a packed RGB byte buffer and encodes it as a PNG in memory. Rectangles and glyphs
 * both end in Blend, which indexes the buffer unchecked, so its callers do the clipping. Later
 * drawing covers earlier drawing, so the order of calls decides what is seen. Labels need a
 * successful LoadFont first and are skipped without one.
 */
#include "app/studio/chart.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>

// Static so that another part of the program writing PNGs or reading fonts cannot clash with ours.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

#include "platform/private_files.h"

namespace heist::app {

struct ChartImage::Font {
  // The font info keeps pointers into these bytes, so they must stay in place and unchanged while
  // the font is in use.
  std::vector<unsigned char> bytes;
  stbtt_fontinfo info{};
};

ChartImage::ChartImage(int width, int height)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width * height * 3), 255) {}

ChartImage::~ChartImage() { delete font_; }

bool ChartImage::LoadFont(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  auto font = new Font;
  font->bytes.assign(std::istreambuf_iterator<char>(in), {});
  if (font->bytes.empty() ||
      !stbtt_InitFont(&font->info, font->bytes.data(), stbtt_GetFontOffsetForIndex(font->bytes.data(), 0))) {
    delete font;
    return false;
  }
  // The old font goes only once the new one has proved usable, so a failed load leaves the labels
  // as they were.
  delete font_;
  font_ = font;
  return true;
}

void ChartImage::Rect(int x0, int y0, int x1, int y1, ChartColour c) {
  for (int y = std::max(0, y0); y < std::min(height_, y1); ++y)
    for (int x = std::max(0, x0); x < std::min(width_, x1); ++x) Blend(x, y, c, 255);
}

int ChartImage::Label(int x, int y, const std::string& text, float size, ChartColour c) {
  if (!font_) return x;
  const stbtt_fontinfo* info = &font_->info;
  const float scale = stbtt_ScaleForPixelHeight(info, size);
  float pen = static_cast<float>(x);
  std::vector<unsigned char> glyph;
  for (size_t i = 0; i < text.size(); ++i) {
    const int cp = static_cast<unsigned char>(text[i]) < 128 ? text[i] : '?';
    int advance = 0, lsb = 0, x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetCodepointHMetrics(info, cp, &advance, &lsb);
    stbtt_GetCodepointBitmapBox(info, cp, scale, scale, &x0, &y0, &x1, &y1);
    const int gw = x1 - x0, gh = y1 - y0;
    if (gw > 0 && gh > 0) {
      glyph.assign(static_cast<size_t>(gw * gh), 0);
      stbtt_MakeCodepointBitmap(info, glyph.data(), gw, gh, gw, scale, scale, cp);
      // The glyph box is relative to the pen and the baseline, with y0 negative above it. The pen
      // keeps its fraction, so truncating here does not add up along the text.
      const int ox = static_cast<int>(pen) + x0, oy = y + y0;
      for (int gy = 0; gy < gh; ++gy)
        for (int gx = 0; gx < gw; ++gx)
          if (ox + gx >= 0 && ox + gx < width_ && oy + gy >= 0 && oy + gy < height_)
            Blend(ox + gx, oy + gy, c, glyph[static_cast<size_t>(gy * gw + gx)]);
    }
    pen += static_cast<float>(advance) * scale;
    if (i + 1 < text.size()) pen += scale * static_cast<float>(stbtt_GetCodepointKernAdvance(info, cp, text[i + 1]));
  }
  return static_cast<int>(pen);
}

bool ChartImage::Write(const std::string& file) const {
  // Owner-only, like the outbox a chart is drawn from.
  std::string png;
  const auto append = [](void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
  };
  return stbi_write_png_to_func(append, &png, width_, height_, 3, pixels_.data(), width_ * 3) != 0 &&
         engine::WritePrivateFile(file, png);
}

void ChartImage::Blend(int x, int y, ChartColour c, int alpha) {
  // Rows lie one after another at three bytes a pixel: in a picture 1000 wide, pixel (2, 1) starts
  // at byte 3006.
  uint8_t* p = &pixels_[static_cast<size_t>((y * width_ + x) * 3)];
  // Black at alpha 128 over white gives (0 * 128 + 255 * 127) / 255 = 127.
  p[0] = static_cast<uint8_t>((c.r * alpha + p[0] * (255 - alpha)) / 255);
  p[1] = static_cast<uint8_t>((c.g * alpha + p[1] * (255 - alpha)) / 255);
  p[2] = static_cast<uint8_t>((c.b * alpha + p[2] * (255 - alpha)) / 255);
}

ChartColour ServiceColour(const std::string& service) {
  static const ChartColour palette[] = {{66, 133, 244}, {219, 68, 55}, {244, 180, 0},  {15, 157, 88},
                                        {171, 71, 188}, {0, 172, 193}, {255, 112, 67}, {120, 144, 156}};
  // Depends on the name's bytes alone, so a service keeps its colour between charts: "a" is 97,
  // and 97 % 8 picks entry 1.
  size_t h = 0;
  for (char c : service) h = h * 31 + static_cast<unsigned char>(c);
  return palette[h % (sizeof palette / sizeof palette[0])];
}

}  // namespace heist::app
