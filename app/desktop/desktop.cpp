/*
 * Runs the game in an SDL window with an OpenGL ES 2 context and turns SDL's mouse, touch and key
 * events into the engine's input. Each pass of the loop drains the events, advances the world by
 * at most one step, draws, saves any picture asked for, presents, and then waits for the next
 * frame. Input goes through one overlay object, with pointer positions in drawable pixels and y
 * counted up from the bottom. The audio and link hooks are installed globally before the loop and
 * removed after it. Separate helpers test whether a window can be opened and pass web addresses to
 * the desktop.
 */
#include "app/desktop/desktop.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <optional>
#include <thread>

#include "app/desktop/sdl_audio.h"
#include "app/render/frame_renderer.h"
#include "app/render/gpu.h"
#include "app/render/offscreen.h"
#include "app/render/overlays.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/http.h"
#include "platform/input.h"
#include "platform/ui/event_system.h"
#include "platform/ui/input_field.h"

namespace heist::desktop {
namespace {

using engine::KeyCode;

// Letters and digits are mapped by offset, so KeyCode must keep A to Z and Alpha0 to Alpha9
// consecutive and in order: SDLK_c is 2 past SDLK_a and becomes A + 2. Keys without a mapping give
// None, which the event loop drops.
KeyCode MapKey(SDL_Keycode key) {
  if (key >= SDLK_a && key <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (key - SDLK_a));
  if (key >= SDLK_0 && key <= SDLK_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (key - SDLK_0));
  switch (key) {
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_ESCAPE: return KeyCode::Escape;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return KeyCode::Return;
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    case SDLK_TAB: return KeyCode::Tab;
    case SDLK_UP: return KeyCode::UpArrow;
    case SDLK_DOWN: return KeyCode::DownArrow;
    case SDLK_LEFT: return KeyCode::LeftArrow;
    case SDLK_RIGHT: return KeyCode::RightArrow;
    default: return KeyCode::None;
  }
}

// Letters typed into a focused input field are text, not shortcuts.
bool TypingIntoField() {
  // Each link may be missing: no event system, nothing selected, or a selected object without an
  // input field. All of these count as not typing.
  engine::EventSystem* events = engine::EventSystem::current();
  engine::GameObject* selected = events ? events->currentSelectedGameObject() : nullptr;
  auto* field = selected ? selected->GetComponent<engine::InputField>() : nullptr;
  return field && field->isFocused();
}

// Local time with fixed-width fields from year to second, so screenshot names sort by it. The text
// is 15 characters, well inside the buffer.
std::string Timestamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local);
  return buf;
}

// Touch fingers get the lowest free pointer id, so the first finger down is pointer 0, like the mouse.
class FingerIds {
 public:
  // With ids 0 and 1 in use, lifting the first finger frees 0, and the next finger down gets 0
  // while the other keeps 1. An id therefore stays the same for the whole of a touch.
  int Down(SDL_FingerID finger) {
    int id = 0;
    while (Used(id)) ++id;
    ids_[finger] = id;
    return id;
  }
  // Returns -1 for a finger that has no id, such as one still on the glass after Clear().
  int Find(SDL_FingerID finger) const {
    auto it = ids_.find(finger);
    return it == ids_.end() ? -1 : it->second;
  }
  void Up(SDL_FingerID finger) { ids_.erase(finger); }
  std::vector<int> All() const {
    std::vector<int> out;
    for (auto& [f, id] : ids_) out.push_back(id);
    return out;
  }
  void Clear() { ids_.clear(); }

 private:
  bool Used(int id) const {
    return std::any_of(ids_.begin(), ids_.end(), [id](const auto& p) { return p.second == id; });
  }
  std::map<SDL_FingerID, int> ids_;
};

// Owns both handles and releases the context before its window; either may still be null when
// start-up fails halfway. RunWindow declares the renderer after this object, so the renderer is
// destroyed first, while the context still exists.
struct Window {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  ~Window() {
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
  }
};

// Needs the GL context current and must run before the buffers are swapped, because the back
// buffer's contents are undefined after a swap. The flush lets a program reading the output
// through a pipe see the line at once.
bool SaveFramebuffer(int width, int height, const std::string& path) {
  const render::Pixels image = render::ReadFramebuffer(width, height);
  std::string error;
  if (!render::WritePng(image, path, error)) {
    std::fprintf(stderr, "heist: %s\n", error.c_str());
    return false;
  }
  std::printf("heist: screenshot %s\n", path.c_str());
  std::fflush(stdout);
  return true;
}

}  // namespace

// True means only that the system accepted the request, not that a page was shown. A refused
// address returns false without a log line; a failed opener also logs a warning.
bool OpenWithSystem(const std::string& url) {
  // Only web addresses: anything else could name a local file or program for the opener.
  if (!engine::Web::IsWebAddress(url)) return false;
  // SDL starts the desktop's opener (xdg-open) directly, with the address as its one argument:
  // no shell ever reads it.
  if (SDL_OpenURL(url.c_str()) != 0) {
    engine::Log::Warning(std::string("OpenURL : the system cannot open the address: ") + SDL_GetError());
    return false;
  }
  return true;
}

// An empty result means a window can be tried. An unset variable and an empty one count alike, and
// one usable display variable is enough. On success SDL video stays started; SDL counts these
// starts, so the later call in RunWindow only adds to the count.
std::string WindowUnavailableReason() {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if ((!x11 || !*x11) && (!wayland || !*wayland)) return "neither DISPLAY nor WAYLAND_DISPLAY is set";
  render::DriverScope systemLibraries;  // SDL's start-up keeps memory in the system's own libraries
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return std::string("SDL video cannot start: ") + SDL_GetError();
  return "";
}

// Returns 1 when start-up fails or the final screenshot cannot be saved, otherwise 0. Both
// callbacks may be empty, and a frame or time limit of zero or less means no limit.
int RunWindow(engine::World& world, const WindowSettings& settings, const std::function<void()>& beforeFrame,
              const std::function<bool()>& finished) {
  // Held in an optional so that the scope can end once start-up is done, before any game step
  // runs. On an early return it is destroyed last, after the window.
  std::optional<render::DriverScope> setUp(std::in_place);
  render::PrepareDriver();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "heist: SDL video cannot start: %s\n", SDL_GetError());
    return 1;
  }
  // SDL reads these attributes when it creates the window and the context, so they must be set
  // before both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

  // Portrait as asked, but no taller than the display leaves room for.
  int width = settings.width, height = settings.height;
  SDL_Rect usable;
  // Both sides shrink by the same factor to keep the shape. For 720x1280 with 1040 usable, k is
  // 1000 / 1280 = 0.78125, which gives 562x1000. The minimums of 120 and 200 take over on a very
  // small display.
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0 && height > usable.h - 40) {
    const float k = static_cast<float>(usable.h - 40) / static_cast<float>(height);
    width = std::max(120, static_cast<int>(static_cast<float>(width) * k));
    height = std::max(200, static_cast<int>(static_cast<float>(height) * k));
  }
  Window w;
  w.window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                              SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!w.window) {
    std::fprintf(stderr, "heist: cannot open the window: %s\n", SDL_GetError());
    return 1;
  }
  w.context = SDL_GL_CreateContext(w.window);
  if (!w.context) {
    std::fprintf(stderr, "heist: no OpenGL ES 2 context for the window: %s\n", SDL_GetError());
    return 1;
  }
  SDL_GL_SetSwapInterval(1);
  render::FrameRenderer renderer;
  std::string error;
  if (!renderer.Init(error)) {
    std::fprintf(stderr, "heist: the renderer cannot start: %s\n", error.c_str());
    return 1;
  }
  renderer.debugDraw = settings.debugDraw;

  // Links the game opens (the privacy policy, the store page) go to the desktop's browser.
  engine::Device::SetOpenURLBackend([](const std::string& url) { OpenWithSystem(url); });
  // Without an audio device the pointer is null, no backend is set, and the game still runs.
  std::unique_ptr<SdlAudio> audio = SdlAudio::Open();
  if (audio) engine::AudioOutput::SetBackend(audio->MakeBackend());
  setUp.reset();

  int drawableW = 0, drawableH = 0, windowW = 0, windowH = 0;
  bool notch = false;
  auto applySafeArea = [&] {
    if (!notch) {
      engine::Screen::ResetSafeArea();
      return;
    }
    // A phone-like notch at the top (5 %) and a home bar at the bottom (3.5 %).
    const float sw = static_cast<float>(drawableW), sh = static_cast<float>(drawableH);
    // The origin is at the bottom, so the home bar sets the start and both margins reduce the
    // height. On a screen 1000 pixels high the area starts at 35 and is 915 high, leaving 50 at
    // the top.
    engine::Screen::SetSafeArea({0, sh * 0.035f, sw, sh * (1 - 0.035f - 0.05f)});
  };
  auto updateSize = [&] {
    SDL_GL_GetDrawableSize(w.window, &drawableW, &drawableH);
    SDL_GetWindowSize(w.window, &windowW, &windowH);
    // An empty drawable is not passed on, so the world keeps its last real size. The safe area is
    // in pixels and has to be worked out again after a resize.
    if (drawableW > 0 && drawableH > 0) world.SetScreenSize(drawableW, drawableH);
    if (notch) applySafeArea();
  };
  updateSize();
  // Window units to screen pixels, y up from the bottom.
  auto toScreen = [&](float x, float y) {
    // Window units and pixels differ on high-density displays. With a 400x800 window over an
    // 800x1600 drawable, a click at (100, 200) becomes (200, 1200). A window size of zero falls
    // back to a ratio of 1.
    const float sx = windowW > 0 ? static_cast<float>(drawableW) / static_cast<float>(windowW) : 1.0f;
    const float sy = windowH > 0 ? static_cast<float>(drawableH) / static_cast<float>(windowH) : 1.0f;
    return engine::Vector2(x * sx, static_cast<float>(drawableH) - y * sy);
  };

  // With a player at the window, ads wait for their close button and the rate dialog for an
  // answer; either way the overlays take the pointer and the keys while they are up.
  render::SetOverlaysInteractive(settings.playerAnswersServices);
  render::OverlayInput overlayInput;
  FingerIds fingers;
  bool mouseDown = false, running = true, studioPaused = false, stepOnce = false;
  bool screenshotRequested = false;
  int frames = 0;
  using Clock = std::chrono::steady_clock;
  auto nextFrame = Clock::now();
  int code = 0;

  while (running) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      switch (e.type) {
        case SDL_QUIT: running = false; break;
        case SDL_WINDOWEVENT:
          if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) updateSize();
          // The cancels come before the clear because the ids are read from the map. Resetting
          // mouseDown makes a later button release be ignored, so a cancelled press does not also
          // end as a click.
          if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && !world.applicationPaused()) {
            // The system takes the fingers away, as a phone does when the app goes to the background.
            if (mouseDown) overlayInput.PointerCancel(0);
            for (int id : fingers.All()) overlayInput.PointerCancel(id);
            mouseDown = false;
            fingers.Clear();
            world.SetApplicationPause(true);
          }
          if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED && world.applicationPaused())
            world.SetApplicationPause(false);
          break;
        case SDL_MOUSEBUTTONDOWN:
          // SDL also reports touches as mouse events. Those are skipped here and in the two cases
          // below, since the finger events already deliver them and the same touch would otherwise
          // arrive twice.
          if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
            const auto p = toScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            overlayInput.PointerDown(p.x, p.y, 0);
            mouseDown = true;
          }
          break;
        case SDL_MOUSEMOTION:
          if (e.motion.which != SDL_TOUCH_MOUSEID) {
            const auto p = toScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
            overlayInput.PointerMove(p.x, p.y, 0);
          }
          break;
        case SDL_MOUSEBUTTONUP:
          if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT && mouseDown) {
            const auto p = toScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            overlayInput.PointerUp(p.x, p.y, 0);
            mouseDown = false;
          }
          break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
          // SDL gives finger positions as fractions from 0 to 1 with y downwards, so they scale
          // straight to pixels: y = 0.25 on a drawable 1600 high gives 1200. Motion or lifting of
          // a finger without an id is dropped.
          const float x = e.tfinger.x * static_cast<float>(drawableW);
          const float y = (1.0f - e.tfinger.y) * static_cast<float>(drawableH);
          if (e.type == SDL_FINGERDOWN) {
            overlayInput.PointerDown(x, y, fingers.Down(e.tfinger.fingerId));
          } else if (const int id = fingers.Find(e.tfinger.fingerId); id >= 0) {
            if (e.type == SDL_FINGERMOTION) {
              overlayInput.PointerMove(x, y, id);
            } else {
              overlayInput.PointerUp(x, y, id);
              fingers.Up(e.tfinger.fingerId);
            }
          }
          break;
        }
        case SDL_KEYDOWN: {
          const SDL_Keycode key = e.key.keysym.sym;
          if (key == SDLK_F12) {
            screenshotRequested = true;
            break;
          }
          if (key == SDLK_F3) {
            renderer.debugDraw = !renderer.debugDraw;
            break;
          }
          if (key == SDLK_F4) {
            notch = !notch;
            applySafeArea();
            break;
          }
          // This stands before the repeat check, so holding N while paused keeps stepping, one
          // frame per pass at most. While a field has focus, both letters go on to the game as
          // ordinary keys.
          if (!TypingIntoField() && (key == SDLK_p || key == SDLK_n)) {
            if (key == SDLK_p) studioPaused = !studioPaused;
            if (key == SDLK_n && studioPaused) stepOnce = true;
            break;
          }
          if (e.key.repeat) break;
          if (const KeyCode k = MapKey(key); k != KeyCode::None) overlayInput.KeyDown(k);
          break;
        }
        case SDL_KEYUP:
          if (const KeyCode k = MapKey(e.key.keysym.sym); k != KeyCode::None) overlayInput.KeyUp(k);
          break;
        case SDL_TEXTINPUT: overlayInput.Text(e.text.text); break;
        default: break;
      }
    }
    // Closing the window leaves here, before another step or the final screenshot.
    if (!running) break;

    // While paused the loop still polls and draws, so the window stays responsive, but frames are
    // not counted towards the limit.
    const bool step = (!studioPaused && !world.applicationPaused()) || stepOnce;
    stepOnce = false;
    if (step) {
      overlayInput.BeforeFrame();
      if (beforeFrame) beforeFrame();
      world.Step();
      ++frames;
      if (finished && finished()) running = false;
      if (settings.maxFrames > 0 && frames >= settings.maxFrames) running = false;
      // The small tolerance absorbs rounding in summed frame times: ten steps of 0.1 add up to
      // just under 1.0, and without it a one-second run would take an extra frame.
      if (settings.maxSeconds > 0 && world.timeState().unscaledTime >= settings.maxSeconds - 1e-9) running = false;
    }
    renderer.overlayText = studioPaused ? "PAUSED  (N: one frame, P: go on)" : "";
    std::optional<render::DriverScope> drawing(std::in_place);
    renderer.Render(drawableW, drawableH);
    if (screenshotRequested) {
      screenshotRequested = false;
      std::error_code ec;
      // The error code keeps a failure here from throwing. If the save then fails, it prints its
      // message and the exit code stays as it was.
      std::filesystem::create_directories(settings.screenshotDir, ec);
      SaveFramebuffer(drawableW, drawableH,
                      (std::filesystem::path(settings.screenshotDir) / ("heist-" + Timestamp() + ".png")).string());
    }
    // The frame that ends the run is still drawn, so the final picture shows the state after the
    // last step.
    if (!running && !settings.screenshotPath.empty() && !SaveFramebuffer(drawableW, drawableH, settings.screenshotPath))
      code = 1;
    SDL_GL_SwapWindow(w.window);
    drawing.reset();
    if (!running) {
      // The last frame is presented: no wait for a next one. A run of a set number of frames
      // says so as it happens, so that a start-up can be timed to its frame without the exit.
      if (settings.maxFrames > 0 && frames >= settings.maxFrames) {
        std::printf("heist: frame %d presented\n", frames);
        std::fflush(stdout);
      }
      break;
    }

    // Vsync paces the loop where the driver really waits for it; the game's target frame rate
    // (60 unless it sets one) caps it where it does not, as on a fast display or a virtual one.
    const int target = engine::Time::targetFrameRate();
    const int fps = target > 0 ? target : 60;
    {
      // Deadlines advance by a fixed amount, 16666 microseconds at 60 frames per second, so small
      // sleep errors do not add up. When a frame is late the deadline moves to now, which prevents
      // a burst of hurried frames after a stall.
      nextFrame += std::chrono::microseconds(1000000 / fps);
      const auto now = Clock::now();
      if (nextFrame > now)
        std::this_thread::sleep_until(nextFrame);
      else
        nextFrame = now;
    }
  }
  // The global hooks are removed before the audio object that supplied the backend is destroyed.
  // The renderer and then the window follow on return.
  render::SetOverlaysInteractive(false);
  engine::Device::SetOpenURLBackend(nullptr);
  engine::AudioOutput::SetBackend(nullptr);
  audio.reset();
  return code;
}

}  // namespace heist::desktop
