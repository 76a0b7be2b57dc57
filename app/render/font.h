#pragma once
// Text: glyphs of the interface fonts baked once into a distance-field atlas, and the layout of a
// text inside a rectangle.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/math.h"
#include "platform/ui/rect.h"

namespace heist::render {

/// Regular for the studio's labels, Bold for the interface's texts, Display for titles and big numbers.
enum class FontStyle { Regular, Bold, Display };

/// One glyph at the bake size: its quad relative to the pen on the baseline (y up) and where it
/// lies in the atlas (0..1).
struct Glyph {
  float advance = 0;
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
  bool visible = false;  // a space has no quad
};

/// The three faces in one single-channel atlas of signed distances: 0.5 is the outline, so one bake
/// serves every size. The atlas also holds a solid block for plain shapes (whiteUv).
class FontAtlas {
 public:
  static constexpr int kAtlasSize = 1024;
  static constexpr float kBakeSize = 48;
  static constexpr int kPadding = 6;

  static constexpr int kFaces = 3;

  /// Bakes the fonts from TrueType or OpenType files; on failure returns false and says which file
  /// and why. The display face is optional: without its file the bold face stands in for it.
  /// A bake is kept for the process, and natively in the user's cache folder (HEIST_CACHE_DIR,
  /// else $XDG_CACHE_HOME/heist or ~/.cache/heist), keyed by the fonts' bytes and the bake's
  /// parameters: baking the distance fields is most of a window's start-up. Without one there, the
  /// atlas the build baked beside the program is read (unless HEIST_CACHE_DIR is set).
  bool Load(const std::string& regularPath, const std::string& boldPath, const std::string& displayPath,
            std::string& error);
  /// The DejaVu fonts and the League Spartan display face from their Debian locations.
  bool LoadDefault(std::string& error);

  /// The glyph of a code point, or of '?' when the font has none; null before loading.
  const Glyph* Find(FontStyle style, uint32_t codepoint) const;
  /// Ascent and descent (negative) above the baseline, and the gap between lines, at the bake size.
  float ascent(FontStyle s) const { return faces_[Index(s)].ascent; }
  float descent(FontStyle s) const { return faces_[Index(s)].descent; }
  float lineGap(FontStyle s) const { return faces_[Index(s)].lineGap; }
  /// Distance-field units (0..1) per atlas pixel of distance.
  float distancePerPixel() const { return distancePerPixel_; }

  const std::vector<uint8_t>& pixels() const { return pixels_; }
  engine::Vector2 whiteUv() const { return whiteUv_; }
  bool loaded() const { return loaded_; }

 private:
  struct Face {
    float ascent = 0, descent = 0, lineGap = 0;
    std::unordered_map<uint32_t, Glyph> glyphs;
  };
  static int Index(FontStyle s) { return static_cast<int>(s); }
  bool Bake(const std::vector<unsigned char> (&fonts)[kFaces], std::string& error);
  bool ReadCache(const std::string& file, uint64_t key);
  void WriteCache(const std::string& file, uint64_t key) const;

  Face faces_[kFaces];
  std::vector<uint8_t> pixels_;
  int penX_ = 0, penY_ = 0, rowHeight_ = 0;
  engine::Vector2 whiteUv_{0, 0};
  float distancePerPixel_ = 0;
  bool loaded_ = false;
};

/// Where lines sit in their box: across (each line on its own) and down (the block of lines).
enum class HorizontalAlign { Left, Center, Right };
enum class VerticalAlign { Upper, Middle, Lower };

/// A glyph placed on screen: its quad in pixels (y up) and its atlas corners.
struct PlacedGlyph {
  engine::Rect quad;
  float u0, v0, u1, v1;
};

struct TextLayout {
  std::vector<PlacedGlyph> glyphs;
  float size = 0;    // pixels
  float width = 0;   // widest line, pixels
  float height = 0;  // all lines, pixels
  int lines = 0;
};

/// Lays out UTF-8 text at `size` pixels inside `box` (screen pixels, y up): lines break at '\n'
/// and, when `wrap`, between words that would pass the box's width (a word longer than the width
/// stands alone on its line). Text may overflow the box.
TextLayout LayoutText(const FontAtlas& atlas, FontStyle style, const std::string& utf8, float size,
                      const engine::Rect& box, HorizontalAlign across, VerticalAlign down, bool wrap);
/// The largest whole size from minSize to maxSize at which the wrapped text fits the box (minSize
/// when none does).
float BestFitSize(const FontAtlas& atlas, FontStyle style, const std::string& utf8, const engine::Rect& box,
                  float minSize, float maxSize);

/// The characters the atlas bakes. The browser build cuts its fonts down to the same set
/// (app/web/web.cmake), so the two lists must agree.
std::vector<uint32_t> GlyphRepertoire();
/// The display face bakes the printable ASCII characters only: titles and numbers.
std::vector<uint32_t> DisplayRepertoire();

/// Decodes UTF-8; a malformed byte reads as U+FFFD.
std::vector<uint32_t> DecodeUtf8(const std::string& text);

}  // namespace heist::render
