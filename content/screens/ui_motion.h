#pragma once
// The interface's motion beyond what the screens' own logic does: pop-ins after a card has
// landed, numbers that count up, coins that fly to their counter, shakes and bumps, a chest that
// rattles and opens. Each watches what the screen's logic shows and animates the view of it; none
// changes what the logic reads or writes.
#include <functional>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/routine.h"
#include "platform/ui/ui.h"

namespace heist::screens {

/// Ease-out with an overshoot, 0 → 1 (a pop-in's curve).
float EaseOutBack(float t);

/// Pops its object in, from nothing to its size with an overshoot, `delay` seconds after Play().
class PopIn : public engine::Behaviour {
 public:
  float delay = 0;
  float duration = 0.3f;
  /// Called when the pop lands (a sound, a burst).
  std::function<void()> onLanded;
  void Play();
  void OnDisable() override;

 private:
  engine::Routine Run();
};

/// Shows the number of `source` (a text the screen's logic writes, e.g. "+595"), counting to it
/// whenever it changes, from the number shown then (from 0 after Restart(), e.g. at a card's
/// opening); `source` itself is kept transparent. The text keeps the source's words around the
/// number.
class CountUpText : public engine::Behaviour {
 public:
  engine::Ref<engine::Text> source;
  float delay = 0;
  float duration = 0.8f;
  void Restart() {
    shownFor_.clear();
    restart_ = true;
  }
  void Start() override;
  void LateUpdate() override;

 private:
  std::string shownFor_;  // the source text being counted to
  float elapsed_ = 0;
  long long from_ = 0;
  long long shownValue_ = 0;
  bool restart_ = true;
};

/// Shakes and bumps its object each time `changes()` returns a new value (a counter the screen's
/// logic advances, e.g. each pick-up).
class ShakeOnChange : public engine::Behaviour {
 public:
  std::function<int()> changes;
  float amplitude = 14;  // canvas units
  float duration = 0.3f;
  void Start() override;
  void Update() override;

 private:
  int seen_ = 0;
  float left_ = 0;
  engine::Vector2 rest_{0, 0};
};

/// Coins that fly from their object's place to `target` one after the other, then bump it.
class CoinBurst : public engine::Behaviour {
 public:
  engine::Ref<engine::Transform> target;
  int count = 8;
  float size = 70;
  void Play(float _delay);
  void OnDisable() override;

 private:
  engine::Routine Run(float _delay);
  std::vector<engine::Ref<engine::GameObject>> coins_;
};

/// A chest of the chest screen as a 3-D model: it rattles now and then while locked (its lock
/// showing) and opens its lid once the lock has gone.
class ChestMotion : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> lockShown;  // the chest is closed while this shows
  engine::Ref<engine::Transform> model;       // turned for the rattle
  engine::Ref<engine::Transform> lid;         // turned open
  float phase = 0;                            // seconds, so that chests do not rattle together
  void Update() override;

 private:
  float clock_ = 0;
  float open_ = 0;  // 0 shut .. 1 open
};

/// Keeps every screen laid out for the screen as it is now: after a resize (a window, a phone
/// turned) each screen's canvas takes the main canvas's new size and a sliding screen's resting
/// place moves with the new width, as a start at that size would have set them.
class FollowScreenSize : public engine::Behaviour {
 public:
  void LateUpdate() override;

 private:
  int width_ = 0, height_ = 0;
};

/// Hides its object while `shown` is active (a hint that another text has replaced).
class HideWhileShown : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> shown;
  void LateUpdate() override;
};

/// Fills an image's fill amount over `seconds` from its object's activation (the loading
/// curtain's bar).
class FillOverTime : public engine::Behaviour {
 public:
  engine::Ref<engine::Image> image;
  float seconds = 1.2f;
  void OnEnable() override { elapsed_ = 0; }
  void Update() override;

 private:
  float elapsed_ = 0;
};

}  // namespace heist::screens
