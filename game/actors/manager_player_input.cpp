/*
 * Turns the first touch into a pixel delta shared by the whole world, and offers static helpers
 * that convert positions and the horizontal delta into units independent of the screen's
 * resolution. Awake records the screen's size; the helpers that divide by it call EnsureScreen
 * first, so they also work before a component has woken.
 */
#include "game/actors/manager_player_input.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "game/level/manager_main.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/ui/event_system.h"

engine::WorldStatic<engine::Vector3> Manager_PlayerInput::_mouseDelta;
engine::WorldStatic<float> Manager_PlayerInput::anglefullSize;
engine::WorldStatic<float> Manager_PlayerInput::screenX;
engine::WorldStatic<float> Manager_PlayerInput::screenY;
engine::WorldStatic<float> Manager_PlayerInput::screenRatio;

namespace {
// The shortest text that reads back as the same float.
std::string ShortFloat(float _v) {
  char buf[32];
  // Whole numbers below ten million print without a decimal point or exponent. The rest gain
  // digits until the text parses back to the same value: 1.25 fails as "1" and "1.2" and stops at
  // three digits. Nine digits are enough for a float.
  if (_v == std::floor(_v) && std::abs(_v) < 1e7f) {
    std::snprintf(buf, sizeof buf, "%.0f", static_cast<double>(_v));
    return buf;
  }
  for (int precision = 1; precision < 10; ++precision) {
    std::snprintf(buf, sizeof buf, "%.*g", precision, static_cast<double>(_v));
    if (std::strtof(buf, nullptr) == _v) break;
  }
  return buf;
}
}  // namespace

float Manager_PlayerInput::AngleFullSize() {
  // Zero counts as not yet set, so a caller that comes before Awake gets 360 as well.
  if (*anglefullSize == 0) *anglefullSize = 360;
  return *anglefullSize;
}

void Manager_PlayerInput::EnsureScreen() {
  // A size already recorded is kept; the screen is read here just when either side is still zero.
  if (*screenX > 0 && *screenY > 0) return;
  *screenX = static_cast<float>(engine::Screen::width());
  *screenY = static_cast<float>(engine::Screen::height());
  *screenRatio = *screenY / *screenX;
}

void Manager_PlayerInput::Awake() {
  AngleFullSize();
  *screenX = static_cast<float>(engine::Screen::width());
  *screenY = static_cast<float>(engine::Screen::height());
  *screenRatio = *screenY / *screenX;
  engine::Log::Info("ScreenSize is " + ShortFloat(*screenX) + ", ScreenRatio is " + ShortFloat(*screenRatio));
}

void Manager_PlayerInput::Update() {
  if (engine::Input::touchCount() == 0) {
    *_mouseDelta = {0, 0, 0};
    return;
  }
  const engine::Touch touch = engine::Input::GetTouch(0);
  const engine::Vector3 position(touch.position.x, touch.position.y, 0);
  switch (touch.phase) {
    case engine::TouchPhase::Began:
      *_mouseDelta = {0, 0, 0};
      // Takes the new touch as the starting point; without it the first move would be measured
      // from where the previous touch left off.
      _previousMouse = position;
      break;
    case engine::TouchPhase::Moved:
      *_mouseDelta = position - _previousMouse;
      _previousMouse = position;
      break;
    case engine::TouchPhase::Ended: *_mouseDelta = {0, 0, 0}; break;
    case engine::TouchPhase::Stationary:
    case engine::TouchPhase::Canceled: break;
  }
}

engine::Vector3 Manager_PlayerInput::MouseToRatio(const engine::Vector3& _mouseCood) {
  EnsureScreen();
  // The width cancels out, so both axes are divided by the height: on a 1080 by 1920 screen, x =
  // 540 gives 0.28125 and y = 960 gives 0.5.
  return {_mouseCood.x / *screenX * (*screenX / *screenY), _mouseCood.y / *screenY, 0};
}

engine::Vector3 Manager_PlayerInput::DeltaOn360Clamped() {
  EnsureScreen();
  const engine::Vector3 d = *_mouseDelta;
  // On a screen 1080 wide, 27 pixels already reach the limit of 9. The vertical part is passed on
  // in pixels, neither scaled nor limited.
  return {std::clamp(d.x * (AngleFullSize() / *screenX), -9.0f, 9.0f), d.y, 0};
}

bool Manager_PlayerInput::IsPointerOverUIObject() {
  // The controller's event system when it names one, else whichever is current.
  engine::EventSystem* events = nullptr;
  if (Manager_Main* main = engine::Instance<Manager_Main>(); main && main->eventSyst)
    events = main->eventSyst->GetComponent<engine::EventSystem>();
  if (!events) events = engine::EventSystem::current();
  // Without an event system there is nothing to hit, so the pointer counts as free.
  if (!events) return false;
  engine::Vector2 p;
  if (engine::Input::touchCount() > 0) {
    p = engine::Input::GetTouch(0).position;
  } else {
    const engine::Vector3 m = engine::Input::mousePosition();
    p = {m.x, m.y};
  }
  return events->IsPointerOverUIObject(p);
}
