/*
 * Moves what the screens show, and puts the screens back in place after a resize. PopIn and
 * CoinBurst run as routines begun by Play, and their OnDisable stops a run midway and tidies up
 * the object or the coins. The other classes do one step per Update or LateUpdate, working from a
 * watched value, an object's active state or the time gone by.
 */
#include "content/screens/ui_motion.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "content/screens/ui_kit.h"
#include "game/ui/ui_sub_canvas.h"
#include "platform/frame_loop.h"
#include "platform/game_object.h"
#include "platform/input.h"

namespace heist::screens {

// Runs past 1 and comes back: 0 at t = 0, about 1.09 at 0.5, a peak near 1.10 at 0.58, and 1 at
// the end. The clamp lets callers pass a time that has overrun the duration.
float EaseOutBack(float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  constexpr float c1 = 1.70158f, c3 = c1 + 1;
  const float u = t - 1;
  return 1 + c3 * u * u * u + c1 * u * u;
}

// --- PopIn ---

void PopIn::Play() {
  // Ends a pop still running, so that two routines never write the scale together. The scale drops
  // to zero before the routine starts, which keeps the object unseen during `delay`.
  StopAllRoutines();
  transform()->SetLocalScale(engine::Vector3(0));
  StartRoutine(Run());
}

void PopIn::OnDisable() {
  StopAllRoutines();
  // A pop cut short would leave the object at a partial size; onLanded is not called in that case.
  transform()->SetLocalScale(engine::Vector3(1));
}

engine::Routine PopIn::Run() {
  if (delay > 0) co_await engine::WaitSeconds{delay};
  for (float e = 0; e < duration; co_await engine::NextFrame{}) {
    e += engine::Time::deltaTime();
    transform()->SetLocalScale(engine::Vector3(EaseOutBack(e / duration)));
  }
  transform()->SetLocalScale(engine::Vector3(1));
  if (onLanded) onLanded();
}

// --- CountUpText ---

namespace {

// A text cut around its first run of digits: "+595 coins" gives before "+", value 595 and after "
// coins".
struct Number {
  std::string before, after;
  long long value = 0;
  bool found = false;
};

Number Split(const std::string& text) {
  Number n;
  size_t a = 0;
  while (a < text.size() && !std::isdigit(static_cast<unsigned char>(text[a]))) ++a;
  size_t b = a;
  while (b < text.size() && std::isdigit(static_cast<unsigned char>(text[b]))) ++b;
  n.before = text.substr(0, a);
  n.after = text.substr(b);
  // Runs of 16 digits or more count as no number, which keeps std::stoll within the range of long
  // long. A minus sign goes into `before`, so value is never negative.
  n.found = b > a && b - a < 16;
  if (n.found) n.value = std::stoll(text.substr(a, b - a));
  return n;
}

}  // namespace

void CountUpText::Start() {
  if (source) source->color.a = 0;
}

void CountUpText::LateUpdate() {
  auto* shown = GetComponent<engine::Text>();
  if (!shown || !source) return;
  // Repeated each frame, since a colour written to the source after Start would bring it back into
  // view beside the counting copy.
  if (source->color.a != 0) source->color.a = 0;
  const std::string& target = source->text;
  // A new text starts a new count: from 595 to "+700" it runs 595 to 700. Restart() clears
  // shownFor_, so even an unchanged number counts again, from 0.
  if (target != shownFor_) {
    // From what shows now: a counter that grows runs on from where it was.
    from_ = restart_ ? 0 : shownValue_;
    restart_ = false;
    shownFor_ = target;
    elapsed_ = 0;
  }
  const Number n = Split(target);
  if (!n.found) {
    shown->text = target;
    return;
  }
  elapsed_ += engine::Time::deltaTime();
  // Negative until `delay` has passed, so the clamp holds the number at from_ until then.
  const float t = std::clamp((elapsed_ - delay) / duration, 0.0f, 1.0f);
  const float eased = 1 - (1 - t) * (1 - t) * (1 - t);
  // From 0 to 595 with no delay, 0.4 s of 0.8 s gives t = 0.5, eased 0.875 and a value of 521. At
  // t = 1 eased is exactly 1, so the count ends on the number itself; it also runs downwards when
  // the new number is smaller.
  const long long value = from_ + static_cast<long long>(std::llround(static_cast<double>(n.value - from_) * eased));
  shownValue_ = value;
  shown->text = n.before + std::to_string(value) + n.after;
  // A bump as the count lands.
  const float bump = t >= 1 ? std::max(0.0f, 1 - (elapsed_ - delay - duration) / 0.18f) : 0;
  // Jumps to 1.18 as the count ends and falls back within 0.18 s. The scale is written on each
  // counting frame, so another component scaling the same object would be overwritten.
  transform()->SetLocalScale(engine::Vector3(1 + 0.18f * bump * bump));
}

// --- ShakeOnChange ---

void ShakeOnChange::Start() {
  seen_ = changes ? changes() : 0;
  // Taken once, here: the object must be in its final place by Start, because each shake ends by
  // putting it back at rest_.
  rest_ = engine::RectTransform::Of(gameObject())->anchoredPosition;
}

void ShakeOnChange::Update() {
  auto* r = engine::RectTransform::Of(gameObject());
  if (changes) {
    const int now = changes();
    if (now != seen_) {
      seen_ = now;
      // A change during a shake starts it afresh at full strength. Offsets are measured from
      // rest_, so repeated shakes do not add up.
      left_ = duration;
    }
  }
  if (left_ <= 0) return;
  left_ = std::max(0.0f, left_ - engine::Time::deltaTime());
  const float k = left_ / duration;  // 1 → 0
  // Three full swings over the duration, each weaker as k falls. A twelfth of the way in, the sine
  // is 1 and k is 0.92, so an amplitude of 14 moves the object 12.8 units.
  const float wobble = std::sin((1 - k) * 6.2832f * 3.0f);
  r->anchoredPosition = rest_ + engine::Vector2(wobble * amplitude * k, 0);
  transform()->SetLocalScale(engine::Vector3(1 + 0.22f * k * k));
  if (left_ <= 0) {
    r->anchoredPosition = rest_;
    transform()->SetLocalScale(engine::Vector3(1));
  }
}

// --- CoinBurst ---

void CoinBurst::Play(float _delay) {
  StopAllRoutines();
  StartRoutine(Run(_delay));
}

void CoinBurst::OnDisable() {
  StopAllRoutines();
  for (const auto& c : coins_)
    if (c) c->SetActive(false);
}

engine::Routine CoinBurst::Run(float _delay) {
  // The coins are made on the first burst and used again by later ones. The flight below indexes
  // coins_ by `count`, so `count` has to keep its value from then on.
  if (coins_.empty())
    for (int i = 0; i < count; ++i) {
      engine::GameObject* coin =
          Widget("BurstCoin" + std::to_string(i + 1), transform(), {0.5f, 0.5f}, {0, 0}, {size, size});
      AddImage(coin, palette::kGold, "coin")->raycastTarget = false;
      coin->SetActive(false);
      coins_.emplace_back(coin);
    }
  if (_delay > 0) co_await engine::WaitSeconds{_delay};
  if (!target) co_return;
  // Where the target sits, in this object's own units.
  const engine::RectFrame self = engine::RectTransform::Of(gameObject())->GetFrame();
  const engine::Rect goal = engine::RectTransform::Of(target->gameObject())->GetScreenRect();
  // Turns a distance on the screen into this object's units: 540 across at a scale of 0.5 becomes
  // 1080. The lower bound avoids dividing by zero when the object is scaled to nothing.
  const engine::Vector2 to = (goal.center() - self.origin) / std::max(0.0001f, self.scale.x);
  constexpr float kFlight = 0.55f, kStagger = 0.07f;
  // With 8 coins this is 1.11 s; the last one sets off at 0.49 s and lands at 1.04 s.
  const float total = kFlight + kStagger * static_cast<float>(count);
  for (float e = 0; e < total; co_await engine::NextFrame{}) {
    e += engine::Time::deltaTime();
    for (int i = 0; i < count; ++i) {
      engine::GameObject* coin = coins_[static_cast<size_t>(i)].get();
      if (!coin) continue;
      const float t = (e - kStagger * static_cast<float>(i)) / kFlight;
      coin->SetActive(t > 0 && t < 1);
      if (t <= 0 || t >= 1) continue;
      // Out from the middle in a fan, then into the counter.
      const float angle = 0.6f + 1.9f * static_cast<float>(i) / static_cast<float>(std::max(1, count - 1));
      // The angles run from 0.6 to 2.5 radians, so the first coin heads up and to the right and
      // the last up and to the left.
      const engine::Vector2 out(std::cos(angle) * 260.0f, std::sin(angle) * 200.0f);
      const float u = t * t;
      // The fan part is zero at both ends and the pull towards the target grows with t squared, so
      // a coin starts at the middle and finishes on `to`.
      const engine::Vector2 p = out * (1 - u) * std::sin(t * 3.1416f) + to * u;
      engine::RectTransform::Of(coin)->anchoredPosition = p;
      coin->transform()->SetLocalScale(engine::Vector3(1 - 0.35f * u));
    }
  }
  for (const auto& c : coins_)
    if (c) c->SetActive(false);
  // The counter bumps as the coins land.
  engine::Transform* t = target.get();
  for (float e = 0; e < 0.2f && t; co_await engine::NextFrame{}) {
    e += engine::Time::deltaTime();
    t->SetLocalScale(engine::Vector3(1 + 0.25f * std::sin(std::min(e / 0.2f, 1.0f) * 3.1416f)));
  }
  if (t) t->SetLocalScale(engine::Vector3(1));
}

// --- ChestMotion ---

void ChestMotion::Update() {
  const float dt = engine::Time::deltaTime();
  clock_ += dt;
  const bool closed = lockShown && lockShown->activeInHierarchy();
  // Takes 0.35 s in either direction, and a lock that returns midway closes the lid from where it
  // is. EaseOutBack swings the lid to about 115 degrees before it settles at 105.
  open_ = std::clamp(open_ + (closed ? -dt : dt) / 0.35f, 0.0f, 1.0f);
  if (closed && open_ <= 0) open_ = 0;
  if (lid) lid->SetLocalRotation(engine::Euler({-105.0f * EaseOutBack(open_), 0, 0}));
  if (!model) return;
  // A closed chest rattles for a moment every two seconds, as if something were inside.
  const float t = std::fmod(clock_ + phase, 2.0f);
  const float rattle = closed && t < 0.4f ? std::sin(t * 50.0f) * 6.0f * (1 - t / 0.4f) : 0;
  model->SetLocalRotation(engine::Euler({0, -25.0f, rattle}));
}

// --- FollowScreenSize ---

void FollowScreenSize::LateUpdate() {
  const int w = engine::Screen::width(), h = engine::Screen::height();
  if (w == width_ && h == height_) return;
  const bool first = width_ == 0;
  width_ = w;
  height_ = h;
  if (first) return;  // the screens size themselves when they register
  for (const auto& [name, ref] : *UI_SubCanvas::globalSubCanvasDict) {
    UI_SubCanvas* sub = ref.get();
    if (!sub) continue;
    sub->ResizeToCurrentScreenSize();
    if (sub->typeOfOpen == ClassicOpen::None || !sub->parentCanvas) continue;
    engine::RectTransform* canvas = engine::RectTransform::Of(sub->parentCanvas->gameObject());
    // Read after ResizeToCurrentScreenSize so that it is the new width. A RightLeft screen whose
    // canvas goes from 1080 to 1920 wide has its resting place moved from 1080 to 1920.
    const float width = canvas->rect().width;
    const float side = sub->typeOfOpen == ClassicOpen::RightLeft ? width : -width;
    // Must be read before sidePos is overwritten, as it compares with the old place. An open
    // screen that is not sliding and not at the side keeps its position.
    const bool wasAside = canvas->anchoredPosition.x == sub->sidePos;
    sub->sidePos = side;
    if (sub->isSliding) {
      // A slide under way heads for the new place.
      if (!sub->aimedVisibility) sub->openSlideGoal = sub->inversedClose ? side : -side;
    } else if (wasAside || !sub->IsOpen()) {
      canvas->anchoredPosition.x = side;
      sub->openSlideGoal = side;
    }
  }
}

// --- HideWhileShown ---

void HideWhileShown::LateUpdate() {
  // Only ever hides: nothing here switches the object on again once `shown` goes away.
  if (shown && shown->activeInHierarchy()) gameObject()->SetActive(false);
}

// --- FillOverTime ---

void FillOverTime::Update() {
  if (!image) return;
  // Unscaled time keeps the bar moving while game time is slowed or stopped.
  elapsed_ += engine::Time::unscaledDeltaTime();
  // Quick at first, slower towards the end, full once the time is up.
  const float t = std::min(elapsed_ / seconds, 1.0f);
  // Half of the time fills three quarters of the bar.
  image->SetFillAmount(1 - (1 - t) * (1 - t));
}

}  // namespace heist::screens
