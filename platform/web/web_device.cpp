#include <emscripten.h>

#include "platform/web/browser.h"

namespace engine::browser {
namespace {

// "noopener": the game's page is not handed to the opened one.
EM_JS(void, WindowOpen, (const char* url), { window.open(UTF8ToString(url), '_blank', 'noopener'); });

EM_JS(int, HasVibrate, (), { return typeof navigator.vibrate === 'function' ? 1 : 0; });

EM_JS(void, VibratePattern, (int a, int b, int c), {
  try {
    navigator.vibrate(b > 0 ? [ a, b, c ] : a);
  } catch (e) {
  }
});

}  // namespace

void OpenInNewTab(const std::string& url) { WindowOpen(url.c_str()); }

bool CanVibrate() { return HasVibrate() != 0; }

void Vibrate(HapticType type) {
  // The browser knows only durations: impacts by length, notifications as short patterns.
  switch (type) {
    case HapticType::Selection: VibratePattern(8, 0, 0); break;
    case HapticType::LightImpact: VibratePattern(12, 0, 0); break;
    case HapticType::MediumImpact: VibratePattern(25, 0, 0); break;
    case HapticType::HeavyImpact: VibratePattern(45, 0, 0); break;
    case HapticType::Success: VibratePattern(20, 60, 20); break;
    case HapticType::Warning: VibratePattern(40, 80, 40); break;
    case HapticType::Failure: VibratePattern(60, 60, 90); break;
    case HapticType::None: break;
  }
}

}  // namespace engine::browser
