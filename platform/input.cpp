/*
 * Raw events pushed through InputFeed wait in a queue until the world runs ApplyFeed in its Input
 * phase, which turns them into the touches, key flags and typed text that the Input getters read.
 * Getters and feed calls reach that state through State(), which registers ApplyFeed on first use.
 * An event that would hide a press or release already shown in the frame goes back to the front of
 * the queue. The mouse buttons have no state of their own: they are read from touch 0.
 */
#include "platform/input.h"

#include <algorithm>
#include <cassert>
#include <cctype>

#include "platform/world.h"

namespace engine {
namespace {

constexpr int kKeyCount = static_cast<int>(KeyCode::Count);

// Which fields count depends on the kind. A Cancel carries a zero position that ApplyFeed ignores,
// so the touch ends where it last was.
struct FeedEvent {
  enum class Kind { Down, Move, Up, Cancel, KeyDown, KeyUp, Text } kind;
  int id = 0;  // pointer id or key code
  Vector2 position{0, 0};
  std::string text;
};

struct TouchState {
  Touch touch;
  // Where the touch stood when the frame began. The delta is measured from here, so several moves
  // in one frame add up: from x 10 to 13 to 18 gives 8.
  Vector2 frameStart{0, 0};
};

struct InputState {
  bool registered = false;
  std::vector<FeedEvent> queue;
  std::vector<FeedEvent> carried;  // scratch: events held over to the next frame
  std::vector<TouchState> touches;
  Vector2 mouse{0, 0};
  // Lasts from press to release, across frames; down, up and typed below are wiped at the start of
  // each ApplyFeed.
  bool held[kKeyCount] = {};
  bool down[kKeyCount] = {};
  bool up[kKeyCount] = {};
  std::string typed;
};

WorldStatic<InputState> g_input;

InputState& State() {
  Input::EnsureSystem();
  return g_input.get();
}

// None, Count and values outside the enum give -1. The feed drops such keys before queueing, which
// is why ApplyFeed can index the key arrays by event id without a check.
int KeyIndex(KeyCode key) {
  const int i = static_cast<int>(key);
  return i > 0 && i < kKeyCount ? i : -1;
}

// The pointer leads into the touches vector, so adding or erasing a touch invalidates it.
TouchState* FindTouch(InputState& s, int id) {
  for (auto& t : s.touches)
    if (t.touch.fingerId == id) return &t;
  return nullptr;
}

// Builds one frame: expire old touches, reset one-frame state, apply the queue, requeue what must
// wait, then compute deltas. A tap whose Down and Up arrive together shows Began in frame 1 while
// the Up waits, becomes Stationary and then Ended in frame 2, and is erased in frame 3.
void ApplyFeed() {
  InputState& s = g_input.get();
  // Touches that ended last frame are gone; the rest start the frame still.
  std::erase_if(s.touches, [](const TouchState& t) {
    return t.touch.phase == TouchPhase::Ended || t.touch.phase == TouchPhase::Canceled;
  });
  // Must come before the events are applied: a touch still marked Began would make its held-over
  // move or release wait yet another frame.
  for (auto& t : s.touches) {
    t.touch.phase = TouchPhase::Stationary;
    t.frameStart = t.touch.position;
  }
  std::fill(std::begin(s.down), std::end(s.down), false);
  std::fill(std::begin(s.up), std::end(s.up), false);
  s.typed.clear();

  // Once an event of a finger or key is held over, its later events wait too, to keep their order.
  std::vector<int> heldPointers, heldKeys;
  auto isHeld = [](const std::vector<int>& v, int id) { return std::find(v.begin(), v.end(), id) != v.end(); };
  std::vector<FeedEvent> events;
  std::swap(events, s.queue);
  s.carried.clear();
  for (FeedEvent& e : events) {
    using K = FeedEvent::Kind;
    // Pointer ids and key codes can be the same number, so each has its own held list. Text
    // belongs to neither and is not delayed.
    const bool pointer = e.kind == K::Down || e.kind == K::Move || e.kind == K::Up || e.kind == K::Cancel;
    const bool key = e.kind == K::KeyDown || e.kind == K::KeyUp;
    if ((pointer && isHeld(heldPointers, e.id)) || (key && isHeld(heldKeys, e.id))) {
      s.carried.push_back(std::move(e));
      continue;
    }
    switch (e.kind) {
      case K::Down: {
        if (TouchState* t = FindTouch(s, e.id)) {
          // The finger was released and pressed again within one frame. The ended touch must stay
          // visible this frame, and an id has one entry at a time, so the new press waits until
          // that entry is erased.
          if (t->touch.phase == TouchPhase::Ended || t->touch.phase == TouchPhase::Canceled) {
            heldPointers.push_back(e.id);
            s.carried.push_back(std::move(e));
          } else {
            t->touch.position = e.position;  // a press without its release: the finger moved
          }
          break;
        }
        TouchState t;
        t.touch.fingerId = e.id;
        t.touch.position = e.position;
        t.touch.phase = TouchPhase::Began;
        t.frameStart = e.position;
        s.touches.push_back(t);
        if (e.id == 0) s.mouse = e.position;
        break;
      }
      case K::Move: {
        TouchState* t = FindTouch(s, e.id);
        // A finger that pressed this frame shows where it pressed; its moves wait a frame, or a
        // drag would start at the moved point.
        if (t && t->touch.phase == TouchPhase::Began) {
          heldPointers.push_back(e.id);
          s.carried.push_back(std::move(e));
          break;
        }
        if (t) t->touch.position = e.position;
        if (e.id == 0) s.mouse = e.position;
        break;
      }
      case K::Up:
      case K::Cancel: {
        TouchState* t = FindTouch(s, e.id);
        // A release without a known touch, for instance after Clear(), is dropped.
        if (!t) break;
        if (t->touch.phase == TouchPhase::Began) {
          heldPointers.push_back(e.id);
          s.carried.push_back(std::move(e));
          break;
        }
        if (e.kind == K::Up) {
          t->touch.position = e.position;
          if (e.id == 0) s.mouse = e.position;
        }
        t->touch.phase = e.kind == K::Up ? TouchPhase::Ended : TouchPhase::Canceled;
        break;
      }
      case K::KeyDown: {
        // One key shows at most one change per frame. For a held key, release then press gives up
        // now and down next frame. Repeated presses of a held key fall through and add no second
        // down.
        if (s.down[e.id] || s.up[e.id]) {
          heldKeys.push_back(e.id);
          s.carried.push_back(std::move(e));
        } else if (!s.held[e.id]) {
          s.held[e.id] = true;
          s.down[e.id] = true;
        }
        break;
      }
      case K::KeyUp: {
        // Only a press in this frame delays a release. After a release shown this frame, held is
        // already false and another one is ignored.
        if (s.down[e.id]) {
          heldKeys.push_back(e.id);
          s.carried.push_back(std::move(e));
        } else if (s.held[e.id]) {
          s.held[e.id] = false;
          s.up[e.id] = true;
        }
        break;
      }
      case K::Text: s.typed += e.text; break;
    }
  }
  // Events queued while applying (none on the main thread) stay behind the carried ones.
  s.carried.insert(s.carried.end(), std::make_move_iterator(s.queue.begin()), std::make_move_iterator(s.queue.end()));
  std::swap(s.queue, s.carried);

  // Runs after all events so that the net movement counts: a finger that moves away and back
  // within a frame stays Stationary. An ended touch keeps its phase but still gets its last delta.
  for (auto& t : s.touches) {
    if (t.touch.phase == TouchPhase::Began) {
      t.touch.deltaPosition = {0, 0};
      continue;
    }
    t.touch.deltaPosition = t.touch.position - t.frameStart;
    if (t.touch.phase == TouchPhase::Stationary && t.touch.deltaPosition != Vector2(0, 0))
      t.touch.phase = TouchPhase::Moved;
  }
}

void Push(FeedEvent e) { State().queue.push_back(std::move(e)); }

struct ScreenState {
  // A separate flag, so that an empty rectangle set on purpose differs from none set.
  bool hasSafeArea = false;
  Rect safeArea;
};
WorldStatic<ScreenState> g_screen;

}  // namespace

const char* KeyCodeName(KeyCode key) {
  static const char* const kNames[] = {
      "none", "space", "escape", "return", "backspace", "tab", "up", "down", "left", "right", "a", "b",
      "c",    "d",     "e",      "f",      "g",         "h",   "i",  "j",    "k",    "l",     "m", "n",
      "o",    "p",     "q",      "r",      "s",         "t",   "u",  "v",    "w",    "x",     "y", "z",
      "0",    "1",     "2",      "3",      "4",         "5",   "6",  "7",    "8",    "9"};
  // Checks the number of names, not their order: the table must follow the order of KeyCode.
  static_assert(sizeof(kNames) / sizeof(kNames[0]) == kKeyCount);
  const int i = static_cast<int>(key);
  return i >= 0 && i < kKeyCount ? kNames[i] : "none";
}

KeyCode KeyCodeFromName(const std::string& name) {
  std::string lower = name;
  // tolower is undefined for negative values, which a plain char holding a UTF-8 byte may have,
  // hence the unsigned cast.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower == "enter") return KeyCode::Return;
  if (lower == "esc") return KeyCode::Escape;
  for (int i = 1; i < kKeyCount; ++i)
    if (lower == KeyCodeName(static_cast<KeyCode>(i))) return static_cast<KeyCode>(i);
  return KeyCode::None;
}

void Input::EnsureSystem() {
  InputState& s = g_input.get();
  if (s.registered) return;
  // Without this flag every call would add ApplyFeed again, and a second run in the same frame
  // would turn Began into Stationary and wipe the key flags.
  s.registered = true;
  World::Current().AddSystem(FramePhase::Input, ApplyFeed);
}

int Input::touchCount() { return static_cast<int>(State().touches.size()); }

Touch Input::GetTouch(int index) {
  const InputState& s = State();
  assert(index >= 0 && index < static_cast<int>(s.touches.size()) && "GetTouch: index out of range");
  // Still needed where NDEBUG removes the assert.
  if (index < 0 || index >= static_cast<int>(s.touches.size())) return {};
  return s.touches[static_cast<size_t>(index)].touch;
}

bool Input::GetMouseButtonDown(int button) {
  if (button != 0) return false;
  const TouchState* t = FindTouch(State(), 0);
  return t && t->touch.phase == TouchPhase::Began;
}

// Also true in the frame of the press, together with GetMouseButtonDown, but already false in the
// frame of the release.
bool Input::GetMouseButton(int button) {
  if (button != 0) return false;
  const TouchState* t = FindTouch(State(), 0);
  return t && t->touch.phase != TouchPhase::Ended && t->touch.phase != TouchPhase::Canceled;
}

// A canceled touch reads as a release too; code that must tell them apart has to look at the
// touch's phase.
bool Input::GetMouseButtonUp(int button) {
  if (button != 0) return false;
  const TouchState* t = FindTouch(State(), 0);
  return t && (t->touch.phase == TouchPhase::Ended || t->touch.phase == TouchPhase::Canceled);
}

Vector3 Input::mousePosition() {
  const Vector2 m = State().mouse;
  return {m.x, m.y, 0};
}

bool Input::GetKeyDown(KeyCode key) {
  const int i = KeyIndex(key);
  return i >= 0 && State().down[i];
}
bool Input::GetKey(KeyCode key) {
  const int i = KeyIndex(key);
  return i >= 0 && State().held[i];
}
bool Input::GetKeyUp(KeyCode key) {
  const int i = KeyIndex(key);
  return i >= 0 && State().up[i];
}
// Refers to the live buffer, which the next ApplyFeed clears; copy the text to keep it longer.
const std::string& Input::inputString() { return State().typed; }

void InputFeed::PointerDown(float x, float y, int pointerId) { Push({FeedEvent::Kind::Down, pointerId, {x, y}, {}}); }
void InputFeed::PointerMove(float x, float y, int pointerId) { Push({FeedEvent::Kind::Move, pointerId, {x, y}, {}}); }
void InputFeed::PointerUp(float x, float y, int pointerId) { Push({FeedEvent::Kind::Up, pointerId, {x, y}, {}}); }
void InputFeed::PointerCancel(int pointerId) { Push({FeedEvent::Kind::Cancel, pointerId, {0, 0}, {}}); }
void InputFeed::KeyDown(KeyCode key) {
  if (const int i = KeyIndex(key); i >= 0) Push({FeedEvent::Kind::KeyDown, i, {0, 0}, {}});
}
void InputFeed::KeyUp(KeyCode key) {
  if (const int i = KeyIndex(key); i >= 0) Push({FeedEvent::Kind::KeyUp, i, {0, 0}, {}});
}
void InputFeed::Text(const std::string& utf8) {
  if (!utf8.empty()) Push({FeedEvent::Kind::Text, 0, {0, 0}, utf8});
}
// Takes effect at once, not at the next frame, and shows no Ended phase or key release for what it
// drops. The mouse position and the registration stay.
void InputFeed::Clear() {
  InputState& s = State();
  s.queue.clear();
  s.touches.clear();
  std::fill(std::begin(s.held), std::end(s.held), false);
  std::fill(std::begin(s.down), std::end(s.down), false);
  std::fill(std::begin(s.up), std::end(s.up), false);
  s.typed.clear();
}

int Screen::width() { return World::Current().screenWidth(); }
int Screen::height() { return World::Current().screenHeight(); }
Rect Screen::safeArea() {
  const ScreenState& s = g_screen.get();
  if (s.hasSafeArea) return s.safeArea;
  // Worked out on each call, so the default follows a change of screen size.
  return {0, 0, static_cast<float>(width()), static_cast<float>(height())};
}
void Screen::SetSafeArea(const Rect& area) { g_screen.get() = {true, area}; }
void Screen::ResetSafeArea() { g_screen.get() = {}; }

}  // namespace engine
