// The browser front end: the game on a WebGL canvas that fills the page (portrait, as on a phone),
// drawn at the screen's pixel density up to a cap, inside the screen's safe area; the first finger
// (or the mouse) as the finger, the keyboard, sound, vibration; the page's visibility and a phone
// held sideways as the app's pause; prefs committed soon after each change, since a phone may
// close a tab in the background without a word. The browser calls Frame once per display
// refresh; nothing here blocks.
#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include <emscripten/html5.h>

#include "app/render/frame_renderer.h"
#include "app/render/gpu.h"
#include "app/render/overlays.h"
#include "app/web/render_scale.h"
#include "app/web/web_status.h"
#include "content/authored.h"
#include "content/content.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/haptics.h"
#include "platform/input.h"
#include "platform/services/services.h"
#include "platform/web/browser.h"

namespace {

using engine::KeyCode;

constexpr const char* kCanvas = "#canvas";
// The page's storage item of the world's prefs.
constexpr const char* kPrefsItem = "heist.prefs";
// The drawing buffer's budget of device pixels (a 1080x2400 screen's): past it a six-inch screen
// shows little more, and the frame's cost is mostly filling pixels. Within it the scale follows
// the frame rate (app/web/render_scale.h).
constexpr double kMaxRenderPixels = 1080.0 * 2400.0;
// The lowest drawing scale, in device pixels per CSS pixel, for a phone that is slow even at one:
// a little softer, text still legible at phone size (below it, a screen's own lower density).
constexpr double kMinRenderScale = 0.75;
// Pending prefs (a level's result, the save string) are committed this long after they change.
constexpr double kPrefsCommitDelayMs = 500;

struct Page {
  std::unique_ptr<engine::World> world;
  heist::render::FrameRenderer renderer;
  // Pointer and key events pass through the service overlays (an ad, the rate dialog, the leaderboard).
  heist::render::OverlayInput overlayInput;
  EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
  // The game's screen in pixels: the CSS size at the scale's ceiling, so that a change of scale
  // leaves the game (its steering, its layout) as it was and only the drawing buffer follows.
  int width = 0, height = 0;
  int bufferWidth = 0, bufferHeight = 0;  // the canvas's drawing buffer, in device pixels
  double bufferScale = 1;                 // the scale it was sized at
  double cssWidth = 1, cssHeight = 1;
  double pixelRatio = 1;
  double fixedScale = 0;  // from the page's address (0: the scale follows the frame rate)
  heist::web::RenderScale scale;
  bool mouseDown = false;
  // The finger that steers: the first one down, as pointer 0 like the mouse (−1: none). Fingers
  // that land while it is down are ignored, so a palm or a second thumb cannot take the thief.
  long touchId = -1;
  bool hidden = false, turned = false;
  heist::web::PageState state;
  double fpsSince = 0;
  long fpsFrames = 0;
  double stepMs = 0, renderMs = 0;  // summed since fpsSince
  double pendingPrefsSince = -1;  // when the oldest uncommitted write was seen (−1: none)
};

// Lives for the page's lifetime: the browser's main loop outlives main().
Page* g_page = nullptr;

// The canvas's place in the page, for events that arrive on the document.
EM_JS(void, CanvasOrigin, (double* out), {
  const r = document.querySelector('#canvas').getBoundingClientRect();
  HEAPF64[out >> 3] = r.left;
  HEAPF64[(out >> 3) + 1] = r.top;
});

// The safe area's insets (top, right, bottom, left) inside the canvas, in CSS pixels: the padding
// of the page's env(safe-area-inset-*) probe, less what lies outside the canvas.
EM_JS(void, SafeInsets, (double* out), {
  const probe = document.getElementById('safe-area');
  const r = document.querySelector('#canvas').getBoundingClientRect();
  const s = probe ? getComputedStyle(probe) : null;
  const px = function(v) { return s ? parseFloat(v) || 0 : 0; };
  const w = document.documentElement.clientWidth, h = document.documentElement.clientHeight;
  const inset = [
    px(s && s.paddingTop) - r.top, px(s && s.paddingRight) - (w - r.right),
    px(s && s.paddingBottom) - (h - r.bottom), px(s && s.paddingLeft) - r.left
  ];
  for (let i = 0; i < 4; ++i) HEAPF64[(out >> 3) + i] = Math.max(0, inset[i]);
});

// The page's "scale" parameter: device pixels per CSS pixel at most (0: none given), to try a
// screen's frame rate at another density.
EM_JS(double, ScaleParameter, (), {
  const v = parseFloat(new URLSearchParams(location.search).get('scale'));
  return v > 0 ? v : 0;
});

// The page's "glcheck" parameter: read GL's error state every frame, as a debug build does.
EM_JS(int, GlCheckParameter, (), { return new URLSearchParams(location.search).has('glcheck') ? 1 : 0; });

EM_JS(int, PageTurned, (), { return Module.heistTurned && Module.heistTurned() ? 1 : 0; });

// The page hides its "loading" text once the first frame is drawn.
EM_JS(void, MarkStarted, (), {
  if (Module.onHeistStarted) Module.onHeistStarted();
});

// CSS pixels inside the canvas to screen pixels, y up from the bottom.
engine::Vector2 ToScreen(const Page& p, double x, double y) {
  const double sx = p.width / p.cssWidth, sy = p.height / p.cssHeight;
  return {static_cast<float>(x * sx), static_cast<float>(p.height - y * sy)};
}

void UpdateSafeArea(Page& p) {
  double in[4];
  SafeInsets(in);
  const double sx = p.width / p.cssWidth, sy = p.height / p.cssHeight;
  const float left = static_cast<float>(in[3] * sx), right = static_cast<float>(p.width - in[1] * sx);
  const float bottom = static_cast<float>(in[2] * sy), top = static_cast<float>(p.height - in[0] * sy);
  if (right <= left || top <= bottom) {
    engine::Screen::ResetSafeArea();
  } else {
    engine::Screen::SetSafeArea(engine::Rect::MinMax(left, bottom, right, top));
  }
  for (int i = 0; i < 4; ++i) p.state.safeInsets[i] = in[i];
}

void UpdateSize(Page& p) {
  double cssWidth = 1, cssHeight = 1;
  emscripten_get_element_css_size(kCanvas, &cssWidth, &cssHeight);
  cssWidth = std::max(cssWidth, 1.0);
  cssHeight = std::max(cssHeight, 1.0);
  const double ratio = std::max(emscripten_get_device_pixel_ratio(), 0.25);
  const bool resized = cssWidth != p.cssWidth || cssHeight != p.cssHeight || ratio != p.pixelRatio;
  if (resized) {
    if (p.fixedScale > 0)
      p.scale.SetLimits(p.fixedScale, p.fixedScale);
    else
      p.scale.SetLimits(heist::web::RenderScale::Ceiling(ratio, cssWidth, cssHeight, kMaxRenderPixels),
                        std::min(ratio, kMinRenderScale));
  }
  p.cssWidth = cssWidth;
  p.cssHeight = cssHeight;
  p.pixelRatio = ratio;
  if (resized) {
    const int w = std::max(1, static_cast<int>(std::lround(cssWidth * p.scale.ceiling())));
    const int h = std::max(1, static_cast<int>(std::lround(cssHeight * p.scale.ceiling())));
    if (w != p.width || h != p.height) {
      p.width = w;
      p.height = h;
      p.world->SetScreenSize(w, h);
    }
  }
  p.bufferScale = p.scale.scale();
  const int bw = std::max(1, static_cast<int>(std::lround(cssWidth * p.bufferScale)));
  const int bh = std::max(1, static_cast<int>(std::lround(cssHeight * p.bufferScale)));
  if (bw != p.bufferWidth || bh != p.bufferHeight) {
    p.bufferWidth = bw;
    p.bufferHeight = bh;
    emscripten_set_canvas_element_size(kCanvas, bw, bh);
  }
  // The insets change with the screen's shape; a rotation or a resized window comes here too.
  // Also read now and then: a browser may report them a moment after the page is laid out.
  if (resized || p.state.frames % 30 == 0) UpdateSafeArea(p);
}

void CancelPointers(Page& p) {
  if (p.mouseDown || p.touchId >= 0) p.overlayInput.PointerCancel(0);
  p.mouseDown = false;
  p.touchId = -1;
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* data) {
  Page& p = *static_cast<Page*>(data);
  if (e->button != 0 && type != EMSCRIPTEN_EVENT_MOUSEMOVE) return EM_FALSE;
  if (p.touchId >= 0) return EM_FALSE;  // a finger has the thief
  double origin[2];
  CanvasOrigin(origin);
  const auto pos = ToScreen(p, e->clientX - origin[0], e->clientY - origin[1]);
  switch (type) {
    case EMSCRIPTEN_EVENT_MOUSEDOWN:
      p.overlayInput.PointerDown(pos.x, pos.y, 0);
      p.mouseDown = true;
      return EM_TRUE;
    case EMSCRIPTEN_EVENT_MOUSEMOVE: p.overlayInput.PointerMove(pos.x, pos.y, 0); return EM_FALSE;
    case EMSCRIPTEN_EVENT_MOUSEUP:
      if (!p.mouseDown) return EM_FALSE;
      p.overlayInput.PointerUp(pos.x, pos.y, 0);
      p.mouseDown = false;
      return EM_TRUE;
    default: return EM_FALSE;
  }
}

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* data) {
  Page& p = *static_cast<Page*>(data);
  for (int i = 0; i < e->numTouches; ++i) {
    const EmscriptenTouchPoint& t = e->touches[i];
    if (!t.isChanged) continue;
    const auto pos = ToScreen(p, t.targetX, t.targetY);
    if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
      if (p.touchId >= 0 || p.mouseDown) continue;
      p.touchId = t.identifier;
      p.overlayInput.PointerDown(pos.x, pos.y, 0);
    } else if (t.identifier == p.touchId) {
      if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
        p.overlayInput.PointerMove(pos.x, pos.y, 0);
      } else {
        if (type == EMSCRIPTEN_EVENT_TOUCHEND)
          p.overlayInput.PointerUp(pos.x, pos.y, 0);
        else
          p.overlayInput.PointerCancel(0);
        p.touchId = -1;
      }
    }
  }
  return EM_TRUE;  // no scrolling or zooming of the page, no mouse events made up from the touch
}

KeyCode MapKey(const EmscriptenKeyboardEvent& e) {
  const char* key = e.key;
  if (key[0] && !key[1]) {
    const char c = key[0];
    if (c >= 'a' && c <= 'z') return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (c - 'a'));
    if (c >= 'A' && c <= 'Z') return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (c - 'A'));
    if (c >= '0' && c <= '9') return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (c - '0'));
    if (c == ' ') return KeyCode::Space;
  }
  struct Named {
    const char* name;
    KeyCode code;
  };
  static const Named named[] = {{"Escape", KeyCode::Escape},       {"Enter", KeyCode::Return},
                                {"Backspace", KeyCode::Backspace}, {"Tab", KeyCode::Tab},
                                {"ArrowUp", KeyCode::UpArrow},     {"ArrowDown", KeyCode::DownArrow},
                                {"ArrowLeft", KeyCode::LeftArrow}, {"ArrowRight", KeyCode::RightArrow}};
  for (const Named& n : named)
    if (std::strcmp(key, n.name) == 0) return n.code;
  return KeyCode::None;
}

EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void* data) {
  Page& p = *static_cast<Page*>(data);
  if (e->ctrlKey || e->metaKey || e->altKey) return EM_FALSE;  // the browser's own shortcuts
  const KeyCode k = MapKey(*e);
  if (type == EMSCRIPTEN_EVENT_KEYDOWN) {
    if (k != KeyCode::None && !e->repeat) p.overlayInput.KeyDown(k);
    // A printable key is also text, for a focused input field.
    if (e->key[0] && (static_cast<unsigned char>(e->key[0]) >= 0x80 || !e->key[1])) p.overlayInput.Text(e->key);
  } else if (k != KeyCode::None) {
    p.overlayInput.KeyUp(k);
  }
  return k != KeyCode::None ? EM_TRUE : EM_FALSE;
}

// The world is paused while the page is hidden or the phone is held sideways; the fingers go.
void UpdatePause(Page& p) {
  const bool pause = p.hidden || p.turned;
  if (pause == p.world->applicationPaused()) return;
  if (pause) CancelPointers(p);
  p.world->SetApplicationPause(pause);
}

// A hidden page is an app sent to the background.
EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* data) {
  Page& p = *static_cast<Page*>(data);
  const bool hidden = e->hidden != 0;
  if (hidden == p.hidden) return EM_FALSE;
  p.hidden = hidden;
  engine::Log::Info(hidden ? "web: the page is hidden; the game pauses" : "web: the page is shown again; the game resumes");
  UpdatePause(p);
  // A hidden page may be closed without another word: what is pending is saved now, as the
  // native program does when it quits.
  if (hidden) engine::Prefs::Save();
  return EM_FALSE;
}

// Commits pending prefs a moment after they change rather than only at pause and exit: a phone
// may end a tab it put in the background without telling it.
void CommitPrefsSoon(Page& p, double now) {
  if (!p.world->prefs().hasPendingWrites()) {
    p.pendingPrefsSince = -1;
    return;
  }
  if (p.pendingPrefsSince < 0) p.pendingPrefsSince = now;
  if (now - p.pendingPrefsSince >= kPrefsCommitDelayMs) {
    engine::Prefs::Save();
    p.pendingPrefsSince = -1;  // a refused commit is tried again after the same delay
  }
}

// Closing or reloading the tab: the last chance to keep pending prefs.
const char* OnBeforeUnload(int, const void*, void*) {
  engine::Prefs::Save();
  return nullptr;  // no "leave this page?" question
}

EM_BOOL OnContextLost(int, const void*, void*) {
  std::fprintf(stderr, "heist: the browser took the WebGL context away; reload the page\n");
  emscripten_cancel_main_loop();
  return EM_TRUE;
}

void Frame(void* data) {
  Page& p = *static_cast<Page*>(data);
  const double now = emscripten_get_now();
  UpdateSize(p);
  heist::web::SetCanvasGeometry(p.width, p.height, p.cssWidth, p.cssHeight);
  if (const bool turned = PageTurned() != 0; turned != p.turned) {
    p.turned = turned;
    engine::Log::Info(turned ? "web: the phone is held sideways; the game waits until it is upright"
                             : "web: the phone is upright again; the game resumes");
    UpdatePause(p);
  }
  if (!p.world->applicationPaused()) {
    p.overlayInput.BeforeFrame();
    p.world->Step();
  }
  const double stepped = emscripten_get_now();
  p.renderer.Render(p.bufferWidth, p.bufferHeight);
  p.stepMs += stepped - now;
  p.renderMs += emscripten_get_now() - stepped;
  CommitPrefsSoon(p, now);

  heist::web::PageState& s = p.state;
  ++s.frames;
  if (p.fpsSince == 0) p.fpsSince = now;
  if (now - p.fpsSince >= 1000) {
    s.fps = (s.frames - p.fpsFrames) * 1000.0 / (now - p.fpsSince);
    p.fpsSince = now;
    s.stepMs = p.stepMs / std::max(1L, s.frames - p.fpsFrames);
    s.renderMs = p.renderMs / std::max(1L, s.frames - p.fpsFrames);
    p.stepMs = p.renderMs = 0;
    p.fpsFrames = s.frames;
    // A paused page draws a still picture: its pace says nothing of play. A second's gap (the
    // page was hidden) is no measure either.
    if (!p.world->applicationPaused() && s.fps > 0.5 && p.scale.Judge(s.fps))
      engine::Log::Info("web: " + std::to_string(static_cast<int>(s.fps)) + " frames a second; drawing at " +
                        std::to_string(p.scale.scale()).substr(0, 4) + " device pixels per CSS pixel");
  }
  s.now = now;
  s.pixelRatio = p.pixelRatio;
  s.renderScale = p.bufferScale;
  s.renderCeiling = p.scale.ceiling();
  s.renderFloor = p.scale.floor();
  s.bufferWidth = p.bufferWidth;
  s.bufferHeight = p.bufferHeight;
  s.hidden = p.hidden;
  s.turned = p.turned;
  s.paused = p.world->applicationPaused();
  heist::web::SetPageState(s);
  static bool started = false;
  if (!started) {
    started = true;
    MarkStarted();
  }
}

void Fail(const std::string& message) {
  std::fprintf(stderr, "heist: %s\n", message.c_str());
  EM_ASM(
      {
        if (Module.onHeistFailed) Module.onHeistFailed(UTF8ToString($0));
      },
      message.c_str());
}

}  // namespace

int main() {
  // Log lines go to the browser's console.
  engine::Log::SetStderr(true);
  heist::content::RegisterAll();
  const double readFrom = emscripten_get_now();
  if (const auto faults = heist::content::Validate(); !faults.empty()) {
    for (const auto& f : faults) std::fprintf(stderr, "heist: %s\n", f.c_str());
    Fail("the content has faults");
    return 2;
  }
  engine::Log::Info("web: the content read in " + std::to_string(static_cast<int>(emscripten_get_now() - readFrom)) +
                    " ms; " +
                    (heist::content::Authored().checkedBefore ? "its houses were checked by the build (the page's mark)"
                                                               : "its houses checked now (no mark for it in the page)"));
  // The outbox lives in the page's memory: the stand-ins' records are for this visit only.
  std::error_code ec;
  std::filesystem::create_directories("/data", ec);
  engine::Outbox::SetDirectory("/data");

  auto* page = new Page;
  g_page = page;

  EmscriptenWebGLContextAttributes attrs;
  emscripten_webgl_init_context_attributes(&attrs);
  attrs.alpha = EM_FALSE;
  attrs.depth = EM_TRUE;
  // No multisampling: on a phone the buffer has two or three device pixels to an edge's CSS pixel,
  // and where the scale is lower the browser's upscaling softens the steps; resolving the samples
  // every frame cost a slow phone about a third of its frame rate.
  attrs.antialias = EM_FALSE;
  attrs.majorVersion = 1;
  attrs.minorVersion = 0;
  page->context = emscripten_webgl_create_context(kCanvas, &attrs);
  if (page->context <= 0) {
    Fail("this browser gives no WebGL context");
    return 1;
  }
  emscripten_webgl_make_context_current(page->context);

  engine::WorldOptions wo;
  wo.deterministic = false;
  wo.prefs = engine::browser::MakeLocalStoragePrefsBackend(kPrefsItem);
  page->world = std::make_unique<engine::World>(std::move(wo));
  page->fixedScale = ScaleParameter();
  UpdateSize(*page);
  // A player is at the page: ads wait for their close button, the rate dialog for an answer.
  heist::render::SetOverlaysInteractive(true);

  std::string error;
  if (!page->renderer.Init(error)) {
    Fail("the renderer cannot start: " + error);
    return 1;
  }
  // Each read of GL's error state waits for the GPU process to catch up, every frame: a release
  // page reads it only during set-up (just checked) unless asked to.
#if defined(NDEBUG)
  heist::render::SetGlChecks(GlCheckParameter() != 0);
#endif
  if (auto audio = engine::browser::MakeWebAudioBackend()) engine::AudioOutput::SetBackend(std::move(audio));
  if (engine::browser::CanVibrate()) engine::Haptics::SetBackend(engine::browser::Vibrate);
  engine::Device::SetOpenURLBackend(engine::browser::OpenInNewTab);

  const std::string scene = heist::content::FirstScene();
  engine::Resources::LoadAll();
  engine::SceneManager::LoadSceneImmediate(scene);
  engine::Log::Info("web: scene '" + scene + "' on a " + std::to_string(page->width) + "x" +
                    std::to_string(page->height) + " canvas (" + std::to_string(page->scale.scale()).substr(0, 4) +
                    " device pixels per CSS pixel, the screen has " +
                    std::to_string(page->pixelRatio).substr(0, 4) + ")");
  heist::web::InstallPageStatus();

  emscripten_set_mousedown_callback(kCanvas, page, EM_TRUE, OnMouse);
  // Moves and releases are followed on the whole document, so a drag that leaves the canvas ends.
  emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, page, EM_TRUE, OnMouse);
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, page, EM_TRUE, OnMouse);
  emscripten_set_touchstart_callback(kCanvas, page, EM_TRUE, OnTouch);
  emscripten_set_touchmove_callback(kCanvas, page, EM_TRUE, OnTouch);
  emscripten_set_touchend_callback(kCanvas, page, EM_TRUE, OnTouch);
  emscripten_set_touchcancel_callback(kCanvas, page, EM_TRUE, OnTouch);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, page, EM_TRUE, OnKey);
  emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, page, EM_TRUE, OnKey);
  emscripten_set_visibilitychange_callback(page, EM_TRUE, OnVisibility);
  emscripten_set_beforeunload_callback(page, OnBeforeUnload);
  emscripten_set_webglcontextlost_callback(kCanvas, page, EM_TRUE, OnContextLost);

  // The browser paces the loop by the display; main returns at once and the page lives on.
  emscripten_set_main_loop_arg(Frame, page, 0, EM_FALSE);
  return 0;
}
