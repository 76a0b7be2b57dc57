#pragma once
// A small raster for the studio's charts: filled rectangles and labels from a TrueType font,
// written as a PNG. The reports draw their bar charts on it.
#include <cstdint>
#include <string>
#include <vector>

namespace heist::app {

struct ChartColour {
  uint8_t r, g, b;
};

class ChartImage {
 public:
  /// A white picture of `width` x `height` pixels.
  ChartImage(int width, int height);
  ~ChartImage();
  ChartImage(const ChartImage&) = delete;
  ChartImage& operator=(const ChartImage&) = delete;

  /// Loads the labels' font; false (and labels are skipped) when the file is missing or not a font.
  bool LoadFont(const std::string& file);
  /// Fills [x0, x1) x [y0, y1), clipped to the picture; y grows downwards.
  void Rect(int x0, int y0, int x1, int y1, ChartColour colour);
  /// Draws `text` (ASCII; anything else as '?') with its baseline at `y` in pixel height `size`;
  /// returns the x after it (`x` itself without a font).
  int Label(int x, int y, const std::string& text, float size, ChartColour colour);
  /// Writes the PNG; false when the file cannot be written.
  bool Write(const std::string& file) const;

 private:
  struct Font;
  void Blend(int x, int y, ChartColour colour, int alpha);

  int width_, height_;
  std::vector<uint8_t> pixels_;
  Font* font_ = nullptr;
};

/// A colour of its own for each service name, the same on every chart.
ChartColour ServiceColour(const std::string& service);

}  // namespace heist::app
