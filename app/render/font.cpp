/*
 * Bakes three font faces into one distance-field atlas and lays out text with it. Load reads the
 * font files, hashes their bytes and the bake settings into a key, and looks for that key in
 * memory, in the user's cache and beside the program before it bakes anew. Bake makes the fields,
 * on several threads natively, then packs them on the calling thread. LayoutText decodes the text,
 * breaks it into lines and scales glyphs from the bake size to screen quads; BestFitSize repeats
 * that layout to find a size. Atlases kept in memory are shared by the whole process under a
 * mutex.
 */
#include "app/render/font.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <thread>

#if !defined(__EMSCRIPTEN__)
#include <unistd.h>
#endif

#include <stb/stb_truetype.h>

#include "platform/cache_files.h"

namespace heist::render {
namespace {

using engine::Rect;

// The byte stored on the outline itself; larger values lie inside the glyph, smaller ones outside.
constexpr unsigned char kOnEdge = 128;
// With a padding of 6 this is about 21.3 per pixel, so the field falls from 128 to 0 just as it
// reaches the edge of the padding.
constexpr float kDistanceScale = 128.0f / FontAtlas::kPadding;  // value per pixel of distance

}  // namespace

// What the interface writes: ASCII, Latin-1 and a few signs (quotes, ellipsis, euro, stars, ticks).
std::vector<uint32_t> GlyphRepertoire() {
  std::vector<uint32_t> out;
  for (uint32_t c = 32; c < 127; ++c) out.push_back(c);
  for (uint32_t c = 160; c < 256; ++c) out.push_back(c);
  // The last one, U+FFFD, is what DecodeUtf8 puts in place of malformed bytes.
  for (uint32_t c : {0x2013u, 0x2014u, 0x2018u, 0x2019u, 0x201Cu, 0x201Du, 0x2022u, 0x2026u, 0x20ACu, 0x2190u, 0x2192u,
                     0x2605u, 0x2606u, 0x25B6u, 0x2713u, 0x2717u, 0xFFFDu})
    out.push_back(c);
  return out;
}

std::vector<uint32_t> DisplayRepertoire() {
  std::vector<uint32_t> out;
  for (uint32_t c = 32; c < 127; ++c) out.push_back(c);
  return out;
}

std::vector<uint32_t> DecodeUtf8(const std::string& text) {
  std::vector<uint32_t> out;
  out.reserve(text.size());
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  for (size_t i = 0; i < n;) {
    const unsigned char c = s[i];
    // The high bits of the lead byte give the number of bytes that follow: 0xC3 >> 5 is 6, so one
    // more. A continuation byte with no lead, or 0xF8 and above, matches none and gives -1.
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    if (extra < 0) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    uint32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      // The bound is tested first, so a sequence cut off by the end of the text fails without
      // reading past it.
      if (i + static_cast<size_t>(k) >= n || (s[i + k] & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      // Each continuation byte adds six bits: C3 A9 starts as 3 and becomes 3 << 6 | 0x29 = 0xE9.
      cp = (cp << 6) | (s[i + k] & 0x3F);
    }
    if (!ok) {
      out.push_back(0xFFFD);
      // Only the lead byte is skipped, so the byte that broke the sequence is decoded afresh: C3
      // 41 gives U+FFFD and then 'A'.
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
              "/usr/share/fonts/opentype/league-spartan/LeagueSpartan-Bold.otf", error);
}

namespace {

// Part of both the key and the file header. A change to the file's layout or to the way fields are
// computed needs a new number, since nothing else in the key reflects it.
constexpr uint32_t kCacheFormat = 3;

// Everything the baked atlas depends on.
uint64_t BakeKey(const std::vector<unsigned char> (&fonts)[FontAtlas::kFaces]) {
  uint64_t h = engine::kFnvBasis;
  const float params[] = {static_cast<float>(kCacheFormat),
                          static_cast<float>(FontAtlas::kAtlasSize),
                          FontAtlas::kBakeSize,
                          static_cast<float>(FontAtlas::kPadding),
                          static_cast<float>(kOnEdge),
                          kDistanceScale};
  h = engine::Fnv1a(h, params, sizeof params);
  const std::vector<uint32_t> repertoire = GlyphRepertoire();
  h = engine::Fnv1a(h, repertoire.data(), repertoire.size() * sizeof(uint32_t));
  for (const auto& f : fonts) {
    const uint64_t size = f.size();
    // The size goes in before the bytes, so the same bytes divided differently between the fonts
    // give another key.
    h = engine::Fnv1a(engine::Fnv1a(h, &size, sizeof size), f.data(), f.size());
  }
  return h;
}

// The key is in the name, so atlases of different fonts or settings can lie side by side in one
// folder.
std::string AtlasFileName(uint64_t key) {
  char name[64];
  std::snprintf(name, sizeof name, "font-atlas-%016llx.bin", static_cast<unsigned long long>(key));
  return name;
}

// Empty when there is no cache folder; Load then neither reads nor writes a user cache.
std::string CacheFile(uint64_t key) {
  const std::filesystem::path dir = engine::UserCacheFolder();
  return dir.empty() ? std::string() : (dir / AtlasFileName(key)).string();
}

// The atlas the build bakes beside the program (heist-font-atlas), for a first launch with an
// empty cache.
std::string ProgramFolderFile(uint64_t key) {
  const std::filesystem::path dir = engine::ProgramFolder();
  return dir.empty() ? std::string() : (dir / AtlasFileName(key)).string();
}

// A glyph on its way from the font to the atlas. Bake fills in the face, code point, index and
// advance; the distance-field step adds the bitmap and its offset from the pen, y down. An empty
// sdf means there is nothing to draw, only an advance.
struct BakedGlyph {
  int face = 0;
  uint32_t cp = 0;
  int index = 0;
  float advance = 0;
  int w = 0, h = 0, xoff = 0, yoff = 0;
  std::vector<unsigned char> sdf;
};

// The distance field from the glyph's outline, its curves cut into short lines: for outlines with
// cubic curves (OpenType's CFF), which stb's own distance fields leave out.
void MakeDistanceFieldFromOutline(const stbtt_fontinfo& info, float scale, BakedGlyph& g) {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  stbtt_GetGlyphBitmapBox(&info, g.index, scale, scale, &x0, &y0, &x1, &y1);
  // A glyph without an outline keeps its empty sdf, and Bake stores it as not visible.
  if (x1 <= x0 || y1 <= y0) return;
  stbtt_vertex* verts = nullptr;
  const int count = stbtt_GetGlyphShape(&info, g.index, &verts);
  // Segments in pixels, y down as the atlas rows.
  std::vector<float> seg;  // x0, y0, x1, y1 per segment
  float px = 0, py = 0;
  auto line = [&](float ax, float ay, float bx, float by) { seg.insert(seg.end(), {ax, ay, bx, by}); };
  for (int i = 0; i < count; ++i) {
    const stbtt_vertex& v = verts[i];
    // Font outlines have y up and atlas rows run down, hence the minus sign here and on the
    // control points.
    const float x = v.x * scale, y = -v.y * scale;
    // A move begins a new contour: the pen jumps and no segment is added.
    if (v.type == STBTT_vmove) {
      px = x, py = y;
      continue;
    }
    if (v.type == STBTT_vline) {
      line(px, py, x, y);
    } else {
      // Each curve becomes eight chords. At the last step t is 1 and u is 0, so the final chord
      // ends on the curve's end point and the contour has no gap.
      constexpr int kSteps = 8;
      const float cx = v.cx * scale, cy = -v.cy * scale, dx = v.cx1 * scale, dy = -v.cy1 * scale;
      float lx = px, ly = py;
      for (int k = 1; k <= kSteps; ++k) {
        const float t = static_cast<float>(k) / kSteps, u = 1 - t;
        float nx, ny;
        // One control point for a quadratic curve, two for a cubic one.
        if (v.type == STBTT_vcurve) {
          nx = u * u * px + 2 * u * t * cx + t * t * x;
          ny = u * u * py + 2 * u * t * cy + t * t * y;
        } else {
          nx = u * u * u * px + 3 * u * u * t * cx + 3 * u * t * t * dx + t * t * t * x;
          ny = u * u * u * py + 3 * u * u * t * cy + 3 * u * t * t * dy + t * t * t * y;
        }
        line(lx, ly, nx, ny);
        lx = nx, ly = ny;
      }
    }
    px = x, py = y;
  }
  stbtt_FreeShape(&info, verts);
  const int pad = FontAtlas::kPadding;
  // The box grows by the padding on all sides to hold the falloff outside the outline: a 20 by 30
  // glyph gets a 32 by 42 bitmap.
  g.xoff = x0 - pad;
  g.yoff = y0 - pad;
  g.w = x1 - x0 + 2 * pad;
  g.h = y1 - y0 + 2 * pad;
  g.sdf.assign(static_cast<size_t>(g.w) * g.h, 0);
  for (int j = 0; j < g.h; ++j)
    for (int i = 0; i < g.w; ++i) {
      // Distances are measured from the pixel's centre.
      const float sx = static_cast<float>(g.xoff + i) + 0.5f, sy = static_cast<float>(g.yoff + j) + 0.5f;
      float best = 1e30f;
      int winding = 0;
      for (size_t k = 0; k < seg.size(); k += 4) {
        const float ax = seg[k], ay = seg[k + 1], bx = seg[k + 2], by = seg[k + 3];
        const float ex = bx - ax, ey = by - ay;
        const float len = ex * ex + ey * ey;
        // The nearest point on the segment, as a fraction held between its ends; a segment of no
        // length uses its start.
        const float t = len > 0 ? std::clamp(((sx - ax) * ex + (sy - ay) * ey) / len, 0.0f, 1.0f) : 0.0f;
        const float qx = ax + ex * t - sx, qy = ay + ey * t - sy;
        best = std::min(best, qx * qx + qy * qy);
        // Non-zero winding along a ray to the right.
        if ((ay <= sy) != (by <= sy)) {
          // The test above is half open, so a corner shared by two segments is not counted twice,
          // and horizontal segments never get here to divide by zero.
          const float cross = ax + (sy - ay) / (by - ay) * ex;
          if (cross > sx) winding += by > ay ? 1 : -1;
        }
      }
      // Positive inside, negative outside: 3 pixels outside gives 128 - 64 = 64.
      const float d = std::sqrt(best) * (winding != 0 ? 1.0f : -1.0f);
      g.sdf[static_cast<size_t>(j * g.w + i)] =
          static_cast<unsigned char>(std::clamp(static_cast<float>(kOnEdge) + d * kDistanceScale, 0.0f, 255.0f));
    }
}

void MakeDistanceField(const stbtt_fontinfo& info, float scale, BakedGlyph& g) {
  // stb's distance fields know straight lines and quadratic curves only.
  if (info.cff.size > 0) {
    MakeDistanceFieldFromOutline(info, scale, g);
    return;
  }
  unsigned char* sdf = stbtt_GetGlyphSDF(&info, scale, g.index, FontAtlas::kPadding, kOnEdge, kDistanceScale, &g.w,
                                         &g.h, &g.xoff, &g.yoff);
  // stb returns null for a glyph with no outline, which leaves sdf empty. The field is copied
  // because stb's own block is freed below.
  if (sdf && g.w > 0 && g.h > 0) g.sdf.assign(sdf, sdf + static_cast<ptrdiff_t>(g.w) * g.h);
  if (sdf) stbtt_FreeSDF(sdf, nullptr);
}

// Guards g_baked, whose entries are const and stay until the process ends.
std::mutex g_bakedMutex;
std::unordered_map<uint64_t, std::shared_ptr<const FontAtlas>> g_baked;

}  // namespace

// The font files are read on each call, even when the atlas is already in memory, because the key
// is made from their bytes. A failure leaves loaded_ false, and Find then returns null.
bool FontAtlas::Load(const std::string& regularPath, const std::string& boldPath, const std::string& displayPath,
                     std::string& error) {
  std::vector<unsigned char> fonts[kFaces];
  const std::string* paths[kFaces] = {&regularPath, &boldPath, &displayPath};
  for (int i = 0; i < kFaces; ++i) {
    std::ifstream in(*paths[i], std::ios::binary);
    // Only a display file that cannot be opened falls back; one that opens but is no font is an
    // error. Bold comes earlier in the order, so its bytes are already there to copy.
    if (!in && i == Index(FontStyle::Display)) {
      fonts[i] = fonts[Index(FontStyle::Bold)];  // without the display face, titles stay bold
      continue;
    }
    if (!in) {
      error = "font '" + *paths[i] + "' cannot be read (Debian package fonts-dejavu-core)";
      return loaded_ = false;
    }
    // In one read: a character at a time was a fair share of a window's start-up.
    in.seekg(0, std::ios::end);
    // A failed tellg gives -1, which is held at 0 and ends in the error for an empty font.
    fonts[i].resize(static_cast<size_t>(std::max<std::streamoff>(0, in.tellg())));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(fonts[i].data()), static_cast<std::streamsize>(fonts[i].size()));
    if (!in) fonts[i].clear();
    stbtt_fontinfo info;
    if (fonts[i].empty() || !stbtt_InitFont(&info, fonts[i].data(), stbtt_GetFontOffsetForIndex(fonts[i].data(), 0))) {
      error = "font '" + *paths[i] + "' is not a TrueType or OpenType font";
      return loaded_ = false;
    }
  }
  const uint64_t key = BakeKey(fonts);
  {
    // Held for the lookup only, so a slow bake does not block other threads; two of them may then
    // bake the same key.
    std::lock_guard lock(g_bakedMutex);
    if (auto it = g_baked.find(key); it != g_baked.end()) {
      *this = *it->second;
      return true;
    }
  }
  const std::string file = CacheFile(key);
  const std::string shipped = ProgramFolderFile(key);
  // The user's cache goes first. An atlas found beside the program is not copied into that cache;
  // only a fresh bake is written there.
  if ((file.empty() || !ReadCache(file, key)) && (shipped.empty() || !ReadCache(shipped, key))) {
    pixels_.assign(static_cast<size_t>(kAtlasSize) * kAtlasSize, 0);
    // The solid block for shapes sits in the first corner; glyphs follow it.
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x) pixels_[static_cast<size_t>(y * kAtlasSize + x)] = 255;
    // The middle of the 4 by 4 block, so that filtering between neighbouring texels still reads
    // solid white.
    whiteUv_ = {2.0f / kAtlasSize, 2.0f / kAtlasSize};
    // Packing starts two pixels to the right of the block, and the row height of 6 keeps the next
    // row below it.
    penX_ = 6;
    penY_ = 0;
    rowHeight_ = 6;
    // From bytes to the 0..1 range a shader samples: 21.3 / 255 is about 0.084 per pixel.
    distancePerPixel_ = kDistanceScale / 255.0f;
    // Glyphs of an earlier load must not survive next to the new ones.
    for (Face& f : faces_) f = {};
    loaded_ = Bake(fonts, error);
    if (!loaded_) return false;
    if (!file.empty()) WriteCache(file, key);
  }
  std::lock_guard lock(g_bakedMutex);
  // If another thread stored the same key in the meantime, its entry stays and this one is
  // dropped.
  g_baked.emplace(key, std::make_shared<const FontAtlas>(*this));
  return true;
}

// Collects the glyphs in a fixed order, makes their fields, then packs them row by row. It
// continues from the pen position and cleared pixels that Load sets up, so it relies on that
// reset.
bool FontAtlas::Bake(const std::vector<unsigned char> (&fonts)[kFaces], std::string& error) {
  stbtt_fontinfo info[kFaces];
  float scale[kFaces] = {};
  std::vector<BakedGlyph> glyphs;
  for (int f = 0; f < kFaces; ++f) {
    const std::vector<unsigned char>& data = fonts[f];
    if (data.empty() || !stbtt_InitFont(&info[f], data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0))) {
      error = "a font is not a TrueType font";
      return false;
    }
    // Makes the span from ascent to descent 48 pixels high; the metrics below are scaled from font
    // units by the same factor.
    scale[f] = stbtt_ScaleForPixelHeight(&info[f], kBakeSize);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info[f], &ascent, &descent, &gap);
    faces_[f].ascent = static_cast<float>(ascent) * scale[f];
    faces_[f].descent = static_cast<float>(descent) * scale[f];
    faces_[f].lineGap = static_cast<float>(gap) * scale[f];
    for (uint32_t cp : f == Index(FontStyle::Display) ? DisplayRepertoire() : GlyphRepertoire()) {
      BakedGlyph g;
      g.face = f;
      g.cp = cp;
      g.index = stbtt_FindGlyphIndex(&info[f], static_cast<int>(cp));
      // Index 0 is the font's missing glyph. Leaving it out lets Find use its fallbacks; a space
      // is kept for its advance.
      if (g.index == 0 && cp != ' ') continue;
      int advance = 0, bearing = 0;
      stbtt_GetGlyphHMetrics(&info[f], g.index, &advance, &bearing);
      g.advance = static_cast<float>(advance) * scale[f];
      glyphs.push_back(std::move(g));
    }
  }

  // The distance fields are independent of one another: natively they are made on every core.
  // Packing below keeps the glyphs' order, so the atlas is the same however they were made.
#if defined(__EMSCRIPTEN__)
  for (BakedGlyph& g : glyphs) MakeDistanceField(info[g.face], scale[g.face], g);
#else
  // Each fetch_add hands out an index once, so a thread writes only to glyphs it has claimed. The
  // vector does not grow while they run, and the font data is only read.
  std::atomic<size_t> next{0};
  auto work = [&] {
    for (size_t i; (i = next.fetch_add(1)) < glyphs.size();)
      MakeDistanceField(info[glyphs[i].face], scale[glyphs[i].face], glyphs[i]);
  };
  // hardware_concurrency may return 0 when the count is unknown; the clamp makes that 1.
  const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
  std::vector<std::thread> pool;
  // Counts from 1 because the calling thread does a share of the work itself.
  for (unsigned t = 1; t < threads; ++t) pool.emplace_back(work);
  work();
  // The packing reads the fields, and the threads use locals of this function, so all must finish
  // first.
  for (std::thread& t : pool) t.join();
#endif

  for (BakedGlyph& b : glyphs) {
    Glyph g;
    g.advance = b.advance;
    if (!b.sdf.empty()) {
      // Starts a new row when the glyph does not fit in this one. The spare pixel between glyphs
      // and between rows keeps filtering from picking up a neighbour.
      if (penX_ + b.w + 1 > kAtlasSize) {
        penX_ = 0;
        penY_ += rowHeight_ + 1;
        rowHeight_ = 0;
      }
      if (penY_ + b.h > kAtlasSize) {
        error = "the glyph atlas is full";
        return false;
      }
      for (int y = 0; y < b.h; ++y)
        std::copy_n(b.sdf.begin() + static_cast<ptrdiff_t>(y) * b.w, b.w,
                    pixels_.begin() + static_cast<ptrdiff_t>((penY_ + y) * kAtlasSize + penX_));
      g.visible = true;
      g.x0 = static_cast<float>(b.xoff);
      g.x1 = static_cast<float>(b.xoff + b.w);
      // Flips to y up: with yoff -35 and a height of 42, the quad runs from y1 = 35 down to y0 =
      // -7.
      g.y1 = static_cast<float>(-b.yoff);  // top, y up
      g.y0 = static_cast<float>(-b.yoff - b.h);
      const float inv = 1.0f / kAtlasSize;
      g.u0 = static_cast<float>(penX_) * inv;
      g.u1 = static_cast<float>(penX_ + b.w) * inv;
      g.v1 = static_cast<float>(penY_) * inv;  // atlas rows go down from the top of the glyph
      g.v0 = static_cast<float>(penY_ + b.h) * inv;
      penX_ += b.w + 1;
      rowHeight_ = std::max(rowHeight_, b.h);
    }
    // Glyphs without a field are stored too, so that a space still moves the pen.
    faces_[b.face].glyphs[b.cp] = g;
  }
  return true;
}

// The cache file: a header (format, key), then per face its metrics and glyphs, then the pixels.
// Anything short, or of another key, is ignored and baked over.
bool FontAtlas::ReadCache(const std::string& file, uint64_t key) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  // Values are read one by one as raw bytes, so struct padding stays out of the file. The order
  // must match WriteCache.
  auto get = [&](auto& v) { return static_cast<bool>(in.read(reinterpret_cast<char*>(&v), sizeof v)); };
  uint32_t format = 0;
  uint64_t stored = 0;
  if (!get(format) || format != kCacheFormat || !get(stored) || stored != key) return false;
  // Everything is read into locals and moved to the members only at the end, so a file that fails
  // halfway leaves the atlas as it was.
  Face faces[kFaces];
  for (Face& f : faces) {
    uint32_t count = 0;
    // The limit on count keeps a damaged file from driving a very long loop.
    if (!get(f.ascent) || !get(f.descent) || !get(f.lineGap) || !get(count) || count > 4096) return false;
    for (uint32_t i = 0; i < count; ++i) {
      uint32_t cp = 0;
      Glyph g;
      uint8_t visible = 0;
      if (!get(cp) || !get(g.advance) || !get(g.x0) || !get(g.y0) || !get(g.x1) || !get(g.y1) || !get(g.u0) ||
          !get(g.v0) || !get(g.u1) || !get(g.v1) || !get(visible))
        return false;
      g.visible = visible != 0;
      f.glyphs[cp] = g;
    }
  }
  engine::Vector2 white;
  float perPixel = 0;
  if (!get(white.x) || !get(white.y) || !get(perPixel)) return false;
  std::vector<uint8_t> pixels(static_cast<size_t>(kAtlasSize) * kAtlasSize);
  if (!in.read(reinterpret_cast<char*>(pixels.data()), static_cast<std::streamsize>(pixels.size()))) return false;
  for (int i = 0; i < kFaces; ++i) faces_[i] = std::move(faces[i]);
  whiteUv_ = white;
  distancePerPixel_ = perPixel;
  pixels_ = std::move(pixels);
  loaded_ = true;
  return true;
}

void FontAtlas::WriteCache(const std::string& file, uint64_t key) const {
#if !defined(__EMSCRIPTEN__)
  std::error_code ec;
  const std::filesystem::path target(file);
  // An error here is not reported: if the folder is absent, opening the file below fails and the
  // atlas simply goes uncached.
  std::filesystem::create_directories(target.parent_path(), ec);
  // Written aside and renamed: a reader never sees half a file, and two writers do not mix.
  const std::filesystem::path temp = target.string() + ".tmp-" + std::to_string(::getpid()) + "-" +
                                     std::to_string(std::hash<std::thread::id>{}(std::this_thread::get_id()));
  {
    // The inner block closes the stream before the rename.
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) return;
    auto put = [&](const auto& v) { out.write(reinterpret_cast<const char*>(&v), sizeof v); };
    put(kCacheFormat);
    put(key);
    for (const Face& f : faces_) {
      put(f.ascent);
      put(f.descent);
      put(f.lineGap);
      put(static_cast<uint32_t>(f.glyphs.size()));
      for (const auto& [cp, g] : f.glyphs) {
        put(cp);
        put(g.advance);
        put(g.x0);
        put(g.y0);
        put(g.x1);
        put(g.y1);
        put(g.u0);
        put(g.v0);
        put(g.u1);
        put(g.v1);
        put(static_cast<uint8_t>(g.visible ? 1 : 0));
      }
    }
    put(whiteUv_.x);
    put(whiteUv_.y);
    put(distancePerPixel_);
    out.write(reinterpret_cast<const char*>(pixels_.data()), static_cast<std::streamsize>(pixels_.size()));
    if (!out) {
      out.close();
      std::filesystem::remove(temp, ec);
      return;
    }
  }
  // Replaces an older file of the same name in one step; if that fails, the temporary file is
  // removed.
  std::filesystem::rename(temp, target, ec);
  if (ec) std::filesystem::remove(temp, ec);
#else
  (void)file;
  (void)key;
#endif
}

const Glyph* FontAtlas::Find(FontStyle style, uint32_t codepoint) const {
  if (!loaded_) return nullptr;
  const auto& glyphs = faces_[Index(style)].glyphs;
  if (auto it = glyphs.find(codepoint); it != glyphs.end()) return &it->second;
  // The display face has ASCII only: its signs (a star, an arrow) come from the bold face.
  if (style == FontStyle::Display) return Find(FontStyle::Bold, codepoint);
  // For the display style the call above has already moved on to bold, so the '?' is bold's as
  // well.
  auto it = glyphs.find('?');
  return it != glyphs.end() ? &it->second : nullptr;
}

namespace {

// The end is exclusive, and the width leaves out a space dropped at a wrap.
struct Line {
  size_t begin, end;  // code point range
  float width;
};

// The factor k is the text size over the bake size; a code point without a glyph takes no room.
float Advance(const FontAtlas& atlas, FontStyle style, uint32_t cp, float k) {
  const Glyph* g = atlas.Find(style, cp);
  return g ? g->advance * k : 0;
}

// Fills each line with as many words as fit. Empty text gives one empty line, and a newline at the
// end adds another.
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
      // Spaces may run past the width, and a word with no space before it on the line is not cut.
      // With advances of 10 and a width of 50, "one two" passes the limit at 'w' and goes back to
      // the space at index 3: the first line is 30 wide and the next starts at 't'.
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
  // The result then has no glyphs and zero lines, with only the size filled in.
  if (!atlas.loaded() || size <= 0) return out;
  const float k = size / FontAtlas::kBakeSize;
  const std::vector<uint32_t> cps = DecodeUtf8(utf8);
  const std::vector<Line> lines = BreakLines(atlas, style, cps, k, box.width, wrap);
  const float ascent = atlas.ascent(style) * k;
  // The descent is negative, so subtracting it adds to the height.
  const float lineHeight = (atlas.ascent(style) - atlas.descent(style) + atlas.lineGap(style)) * k;
  out.lines = static_cast<int>(lines.size());
  out.height = lineHeight * static_cast<float>(lines.size());
  const int column = static_cast<int>(across), row = static_cast<int>(down);
  // The top edge of the block of lines, with y up. For Middle, a box at y 100 of height 60 and a
  // block of 40 give 100 + 30 + 20 = 150, leaving 10 above and 10 below.
  const float top = row == 0   ? box.yMax()
                    : row == 1 ? box.y + box.height * 0.5f + out.height * 0.5f
                               : box.y + out.height;
  for (size_t li = 0; li < lines.size(); ++li) {
    const Line& line = lines[li];
    out.width = std::max(out.width, line.width);
    // Each line is aligned by its own width, so centred lines of different lengths start at
    // different x.
    float x = column == 0 ? box.x : column == 1 ? box.x + (box.width - line.width) * 0.5f : box.xMax() - line.width;
    const float baseline = top - ascent - lineHeight * static_cast<float>(li);
    for (size_t i = line.begin; i < line.end; ++i) {
      const Glyph* g = atlas.Find(style, cps[i]);
      if (!g) continue;
      // A space has no quad but still moves the pen below.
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
  // Sizes are whole and at least 1; if the limits are reversed, hi is raised to lo.
  float lo = std::max(1.0f, std::floor(minSize)), hi = std::max(lo, std::floor(maxSize));
  auto fits = [&](float s) {
    // Alignment moves the glyphs but changes neither width nor height, so any choice serves for
    // measuring.
    const TextLayout t = LayoutText(atlas, style, utf8, s, box, HorizontalAlign::Left, VerticalAlign::Upper, true);
    return t.height <= box.height + 0.01f && t.width <= box.width + 0.01f;
  };
  if (fits(hi)) return hi;
  // Larger sizes need more room, so the sizes that fit form a prefix: search it.
  while (hi - lo > 1) {
    // Here hi is known not to fit, while lo fits or is still the untried minimum. From 10 to 20
    // with 15 the largest that fits, the middles are 15, 17 and 16, and lo ends at 15.
    const float mid = std::floor((lo + hi) * 0.5f);
    (fits(mid) ? lo : hi) = mid;
  }
  return lo;
}

}  // namespace heist::render
