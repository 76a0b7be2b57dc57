#pragma once
// Drawing without a window: an EGL context on Mesa's software driver (no display needed) and a
// framebuffer object to draw into, for screenshots of headless runs and tests.
#include <cstdint>
#include <string>
#include <vector>

#include "app/render/gl.h"

namespace heist::render {

/// RGBA pixels, top row first, as an image file stores them.
struct Pixels {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
};

class OffscreenContext {
 public:
  OffscreenContext() = default;
  ~OffscreenContext();
  OffscreenContext(const OffscreenContext&) = delete;
  OffscreenContext& operator=(const OffscreenContext&) = delete;

  /// Makes a GLES 2 context current with a width × height framebuffer bound; false with the
  /// reason when the machine offers none. Tries the surfaceless platform first, then a pbuffer on
  /// the default display.
  bool Create(int width, int height, std::string& error);
  /// What was drawn into the framebuffer.
  Pixels Read() const;
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  void* display_ = nullptr;
  void* context_ = nullptr;
  void* surface_ = nullptr;
  GLuint framebuffer_ = 0, color_ = 0, depth_ = 0;
  int width_ = 0, height_ = 0;
};

/// Reads the bound framebuffer (width × height from the lower-left corner).
Pixels ReadFramebuffer(int width, int height);
/// Writes the image as PNG without its alpha (a screenshot is opaque); false with a reason.
bool WritePng(const Pixels& image, const std::string& path, std::string& error);

/// Draws the current world once, offscreen at width × height (the world's screen size should
/// match), and returns the picture; false with a reason when no context can be made.
bool RenderWorldOffscreen(int width, int height, bool debugDraw, Pixels& out, std::string& error);

}  // namespace heist::render
