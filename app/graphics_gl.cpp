// The window and the offscreen pictures, for heist-gl (app/main_gl.cpp).
#include <cstdio>

#include "app/desktop/desktop.h"
#include "app/graphics.h"
#include "app/render/offscreen.h"
#include "app/studio/gallery.h"
#include "app/studio/ui_dump.h"
#include "platform/world.h"

namespace heist::app {
namespace {

bool Screenshot(engine::World& world, bool debugDraw, const std::string& path, std::string& problem) {
  render::Pixels image;
  // The picture takes the world's own screen size. A failed render short-circuits the PNG write,
  // so `problem` keeps the reason from whichever step failed.
  if (!render::RenderWorldOffscreen(world.screenWidth(), world.screenHeight(), debugDraw, image, problem) ||
      !render::WritePng(image, path, problem))
    return false;
  std::printf("heist: screenshot %s (%dx%d)\n", path.c_str(), image.width, image.height);
  return true;
}

bool UiDump(RunHooks& hooks, const std::string& path, const std::string& frames, std::string& error) {
  FrameSet set;
  // The list is parsed first: when it is malformed, AddUiDump does not run and `hooks` stays as it
  // was.
  return ParseFrameSet(frames, set, error) && AddUiDump(hooks, path, set, error);
}

}  // namespace

const Graphics& GlGraphics() {
  // Filled by position, so the order here must follow the fields of Graphics.
  static const Graphics graphics{&desktop::WindowUnavailableReason, &desktop::RunWindow, &Screenshot,
                                 &studio::RunGallery, &UiDump};
  return graphics;
}

}  // namespace heist::app
