// The browser front end: the game on a WebGL canvas that fills the page (portrait, as on a phone),
// touch and mouse as the finger, the keyboard, sound, and the page's visibility as the app's pause.
// The browser calls Frame once per display refresh; nothing here blocks.
#include <emscripten.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include <emscripten/html5.h>

#include "app/render/frame_renderer.h"
#include "app/render/overlays.h"
#include "app/web/web_status.h"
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

struct Page {
  std::unique_ptr<engine::World> world;
  heist::render::FrameRenderer renderer;
  // Pointer and key events pass through the service overlays (an ad, the rate dialog, the leaderboard).
  heist::render::OverlayInput overlayInput;
  EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
  int width = 0, height = 0;  // the drawing buffer, in device pixels
  double cssWidth = 1, cssHeight = 1;
  bool mouseDown = false;
  // Touch identifiers by pointer id (−1: free); the first finger down is pointer 0, like the mouse.
  long touchIds[10] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
};

// Lives for the page's lifetime: the browser's main loop outlives main().
Page* g_page = nullptr;

// The canvas's place in the page, for events that arrive on the document.
EM_JS(void, CanvasOrigin, (double* out), {
  const r = document.querySelector('#canvas').getBoundingClientRect();
  HEAPF64[out >> 3] = r.left;
  HEAPF64[(out >> 3) + 1] = r.top;
});

// The page hides its "loading" text once the first frame is drawn.
EM_JS(void, MarkStarted, (), {
  if (Module.onHeistStarted) Module.onHeistStarted();
});

// CSS pixels inside the canvas to screen pixels, y up from the bottom.
engine::Vector2 ToScreen(const Page& p, double x, double y) {
  const double sx = p.width / p.cssWidth, sy = p.height / p.cssHeight;
  return {static_cast<float>(x * sx), static_cast<float>(p.height - y * sy)};
}

void UpdateSize(Page& p) {
  emscripten_get_element_css_size(kCanvas, &p.cssWidth, &p.cssHeight);
  if (p.cssWidth < 1) p.cssWidth = 1;
  if (p.cssHeight < 1) p.cssHeight = 1;
  const double ratio = emscripten_get_device_pixel_ratio();
  const int w = static_cast<int>(std::lround(p.cssWidth * ratio));
  const int h = static_cast<int>(std::lround(p.cssHeight * ratio));
  if (w == p.width && h == p.height) return;
  p.width = w;
  p.height = h;
  emscripten_set_canvas_element_size(kCanvas, w, h);
  p.world->SetScreenSize(w, h);
}

void CancelPointers(Page& p) {
  if (p.mouseDown) p.overlayInput.PointerCancel(0);
  p.mouseDown = false;
  for (int id = 0; id < 10; ++id) {
    if (p.touchIds[id] >= 0) p.overlayInput.PointerCancel(id);
    p.touchIds[id] = -1;
  }
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* data) {
  Page& p = *static_cast<Page*>(data);
  if (e->button != 0 && type != EMSCRIPTEN_EVENT_MOUSEMOVE) return EM_FALSE;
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

int PointerOfTouch(const Page& p, long identifier) {
  for (int id = 0; id < 10; ++id)
    if (p.touchIds[id] == identifier) return id;
  return -1;
}

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* data) {
  Page& p = *static_cast<Page*>(data);
  for (int i = 0; i < e->numTouches; ++i) {
    const EmscriptenTouchPoint& t = e->touches[i];
    if (!t.isChanged) continue;
    const auto pos = ToScreen(p, t.targetX, t.targetY);
    int id = PointerOfTouch(p, t.identifier);
    if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
      if (id >= 0) continue;
      for (id = 0; id < 10 && p.touchIds[id] >= 0; ++id) {
      }
      if (id == 10) continue;  // more fingers than a phone tracks
      p.touchIds[id] = t.identifier;
      p.overlayInput.PointerDown(pos.x, pos.y, id);
    } else if (id >= 0) {
      if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
        p.overlayInput.PointerMove(pos.x, pos.y, id);
      } else {
        if (type == EMSCRIPTEN_EVENT_TOUCHEND)
          p.overlayInput.PointerUp(pos.x, pos.y, id);
        else
          p.overlayInput.PointerCancel(id);
        p.touchIds[id] = -1;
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

// A hidden page is an app sent to the background: the fingers go and the world pauses.
EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* data) {
  Page& p = *static_cast<Page*>(data);
  if (e->hidden && !p.world->applicationPaused()) {
    engine::Log::Info("web: the page is hidden; the game pauses");
    CancelPointers(p);
    p.world->SetApplicationPause(true);
    // A hidden page may be closed without another word: what is pending is saved now, as the
    // native program does when it quits.
    engine::Prefs::Save();
  } else if (!e->hidden && p.world->applicationPaused()) {
    engine::Log::Info("web: the page is shown again; the game resumes");
    p.world->SetApplicationPause(false);
  }
  return EM_FALSE;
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
  UpdateSize(p);
  heist::web::SetCanvasGeometry(p.width, p.height, p.cssWidth, p.cssHeight);
  if (!p.world->applicationPaused()) {
    p.overlayInput.BeforeFrame();
    p.world->Step();
  }
  p.renderer.Render(p.width, p.height);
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
  if (const auto faults = heist::content::Validate(); !faults.empty()) {
    for (const auto& f : faults) std::fprintf(stderr, "heist: %s\n", f.c_str());
    Fail("the content has faults");
    return 2;
  }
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
  attrs.antialias = EM_TRUE;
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
  UpdateSize(*page);
  // A player is at the page: ads wait for their close button, the rate dialog for an answer.
  heist::render::SetOverlaysInteractive(true);

  std::string error;
  if (!page->renderer.Init(error)) {
    Fail("the renderer cannot start: " + error);
    return 1;
  }
  if (auto audio = engine::browser::MakeWebAudioBackend()) engine::AudioOutput::SetBackend(std::move(audio));
  if (engine::browser::CanVibrate()) engine::Haptics::SetBackend(engine::browser::Vibrate);
  engine::Device::SetOpenURLBackend(engine::browser::OpenInNewTab);

  const std::string scene = heist::content::FirstScene();
  engine::Resources::LoadAll();
  engine::SceneManager::LoadSceneImmediate(scene);
  engine::Log::Info("web: scene '" + scene + "' on a " + std::to_string(page->width) + "x" +
                    std::to_string(page->height) + " canvas");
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
