/*
 * Draws without a window: it makes an OpenGL ES 2 context with a framebuffer of its own, and turns
 * the pixels into an image or a PNG. Create opens a display, picks a configuration, makes the
 * context current and attaches a colour texture and a depth buffer. It stores each handle as it
 * goes, so the destructor can release what a failed attempt left behind. Read relies on that
 * framebuffer still being bound. RenderWorldOffscreen runs the whole path for one frame.
 */
#include "app/render/offscreen.h"

#include <cstring>
#include <string>

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <stb/stb_image_write.h>

#include "app/render/frame_renderer.h"
#include "app/render/gpu.h"
#include "platform/private_files.h"

namespace heist::render {
namespace {

bool HasExtension(const char* list, const char* name) {
  // EGL and GL return null when they have no list to give, which counts here as offering nothing.
  if (!list) return false;
  const size_t n = std::strlen(name);
  // A plain strstr would also accept the start of a longer name, so a hit counts only when it is
  // bounded by spaces or the ends of the list: "EGL_foo" is not found in "EGL_foo_bar", and the
  // search goes on behind it.
  for (const char* p = list; (p = std::strstr(p, name)) != nullptr; p += n)
    if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
  return false;
}

EGLDisplay OpenDisplay(bool* surfaceless) {
  *surfaceless = false;
  const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  if (HasExtension(clientExtensions, "EGL_MESA_platform_surfaceless")) {
    // An extension's functions are looked up at run time, and the lookup may yield null even
    // though the name was listed.
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay) {
      EGLDisplay d = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, nullptr, nullptr);
      if (d != EGL_NO_DISPLAY && eglInitialize(d, nullptr, nullptr)) {
        *surfaceless = true;
        return d;
      }
    }
  }
  // Reached when the extension is missing and also when its display would not initialise, so a
  // failure above is not yet final.
  EGLDisplay d = eglGetDisplay(EGL_DEFAULT_DISPLAY);
  if (d != EGL_NO_DISPLAY && eglInitialize(d, nullptr, nullptr)) return d;
  return EGL_NO_DISPLAY;
}

}  // namespace

OffscreenContext::~OffscreenContext() {
  // Without a display Create made nothing else, so there is nothing to release.
  if (!display_) return;
  if (context_) {
    // GL objects can be deleted only while their context is current, so they go before
    // eglMakeCurrent lets it go. If the context never became current, the names are still 0 and no
    // GL call is made.
    if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
    if (color_) glDeleteTextures(1, &color_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(display_, context_);
  }
  if (surface_) eglDestroySurface(display_, surface_);
  // The display goes last, because the context and the surface belong to it.
  eglTerminate(display_);
}

bool OffscreenContext::Create(int width, int height, std::string& error) {
  width_ = width;
  height_ = height;
  PrepareDriver();
  bool surfaceless = false;
  EGLDisplay display = OpenDisplay(&surfaceless);
  if (display == EGL_NO_DISPLAY) {
    error = "no EGL display for offscreen drawing (install Mesa's libegl-mesa0 and libgl1-mesa-dri)";
    return false;
  }
  // Stored before the next step can fail, so that the destructor terminates the display after any
  // of the returns below.
  display_ = display;
  if (!eglBindAPI(EGL_OPENGL_ES_API)) {
    error = "EGL offers no OpenGL ES";
    return false;
  }
  // A pbuffer where the platform has one; otherwise no surface at all (we draw into our own
  // framebuffer either way).
  EGLint attributes[] = {EGL_SURFACE_TYPE,
                         EGL_PBUFFER_BIT,
                         EGL_RENDERABLE_TYPE,
                         EGL_OPENGL_ES2_BIT,
                         EGL_RED_SIZE,
                         8,
                         EGL_GREEN_SIZE,
                         8,
                         EGL_BLUE_SIZE,
                         8,
                         EGL_ALPHA_SIZE,
                         8,
                         EGL_DEPTH_SIZE,
                         16,
                         EGL_NONE};
  EGLConfig config = nullptr;
  EGLint count = 0;
  // eglChooseConfig can succeed with no match at all, so the count has to be checked as well.
  bool pbuffer = eglChooseConfig(display, attributes, &config, 1, &count) && count > 0;
  if (!pbuffer) {
    // Slot 1 is the value that belongs to EGL_SURFACE_TYPE, so that pair must stay first in the
    // list.
    attributes[1] = 0;  // any surface type
    if (!eglChooseConfig(display, attributes, &config, 1, &count) || count == 0) {
      error = "EGL has no RGBA8 configuration for OpenGL ES 2";
      return false;
    }
  }
  const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
  EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
  if (context == EGL_NO_CONTEXT) {
    error = "EGL cannot create an OpenGL ES 2 context";
    return false;
  }
  context_ = context;
  EGLSurface surface = EGL_NO_SURFACE;
  if (pbuffer) {
    const EGLint surfaceAttributes[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    surface = eglCreatePbufferSurface(display, config, surfaceAttributes);
    if (surface != EGL_NO_SURFACE) surface_ = surface;
  }
  // Without a pbuffer, surface is still EGL_NO_SURFACE, and this succeeds only where the driver
  // lets a context be current with no surface.
  if (!eglMakeCurrent(display, surface, surface, context)) {
    error = "EGL cannot make the offscreen context current";
    return false;
  }
  glGenTextures(1, &color_);
  glBindTexture(GL_TEXTURE_2D, color_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  // The default minifying filter reads mipmaps, and this texture has just its base level, so
  // sampling it would find it incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glGenRenderbuffers(1, &depth_);
  glBindRenderbuffer(GL_RENDERBUFFER, depth_);
  // 24-bit depth where the driver has it: the house's floors lie a few hundredths apart, seen
  // from tens of units away.
  const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  constexpr GLenum kDepth24 = 0x81A6;  // GL_DEPTH_COMPONENT24_OES
  // ES 2 itself promises only 16 bits of depth, so the larger format is requested only when the
  // driver lists the extension.
  glRenderbufferStorage(GL_RENDERBUFFER, HasExtension(extensions, "GL_OES_depth24") ? kDepth24 : GL_DEPTH_COMPONENT16,
                        width, height);
  glGenFramebuffers(1, &framebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    error = "the offscreen framebuffer is incomplete";
    return false;
  }
  return true;
}

Pixels OffscreenContext::Read() const { return ReadFramebuffer(width_, height_); }

Pixels ReadFramebuffer(int width, int height) {
  Pixels image;
  image.width = width;
  image.height = height;
  std::vector<uint8_t> raw(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  // Rows come without padding, which the row arithmetic below counts on. The setting stays in the
  // context afterwards.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
  // GL's rows go up from the bottom; an image's go down from the top.
  image.rgba.resize(raw.size());
  // Bytes in one row. With a height of 3, image rows 0, 1 and 2 are copied from GL rows 2, 1 and
  // 0.
  const size_t row = static_cast<size_t>(width) * 4;
  for (int y = 0; y < height; ++y)
    std::memcpy(image.rgba.data() + static_cast<size_t>(y) * row,
                raw.data() + static_cast<size_t>(height - 1 - y) * row, row);
  return image;
}

bool WritePng(const Pixels& image, const std::string& path, std::string& error) {
  std::vector<uint8_t> rgb(static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 3);
  // i moves four bytes per pixel and j three, which leaves out the alpha: pixel 2 goes from bytes
  // 8..10 to bytes 6..8.
  for (size_t i = 0, j = 0; i < image.rgba.size(); i += 4, j += 3) {
    rgb[j] = image.rgba[i];
    rgb[j + 1] = image.rgba[i + 1];
    rgb[j + 2] = image.rgba[i + 2];
  }
  // Owner-only, as the rest of what the game writes: a picture of the game shows the player's state.
  std::string png;
  // stb takes a plain function pointer, so the lambda captures nothing and gets the string through
  // context. Appending works whether the data comes in one piece or several.
  const auto append = [](void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
  };
  // The last argument is the distance between rows in bytes. If encoding fails, the file is not
  // written at all.
  if (!stbi_write_png_to_func(append, &png, image.width, image.height, 3, rgb.data(), image.width * 3) ||
      !engine::WritePrivateFile(path, png)) {
    error = "cannot write '" + path + "'";
    return false;
  }
  return true;
}

bool RenderWorldOffscreen(int width, int height, bool debugDraw, Pixels& out, std::string& error) {
  // The order of these locals matters: they are destroyed in reverse, so the renderer goes while
  // its context still exists, and the context goes while the driver scope is still open.
  DriverScope driver;
  OffscreenContext context;
  if (!context.Create(width, height, error)) return false;
  FrameRenderer renderer;
  if (!renderer.Init(error)) return false;
  renderer.debugDraw = debugDraw;
  renderer.Render(width, height);
  glFinish();
  out = context.Read();
  return true;
}

}  // namespace heist::render
