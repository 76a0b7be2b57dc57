#include "app/game_hooks.h"

#include <cmath>
#include <cstdio>
#include <functional>

#include "game/actors/player_control.h"
#include "game/actors/policeman.h"
#include "game/actors/prop_script.h"
#include "game/level/manager_generator.h"
#include "game/level/manager_main.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/ironsource.h"
#include "platform/ratebox.h"
#include "platform/navigation.h"
#include "platform/ui/selectable.h"

namespace heist::app {
namespace {

using engine::GameObject;
using engine::Vector3;

template <class T>
T* FindActiveNamed(const std::string& name) {
  std::function<T*(engine::Transform*)> visit = [&](engine::Transform* t) -> T* {
    GameObject* go = t->gameObject();
    if (!go->activeInHierarchy()) return nullptr;
    if (go->name == name)
      if (T* c = go->GetComponent<T>(); c && c->isActiveAndEnabled()) return c;
    for (engine::Transform* child : t->children())
      if (T* found = visit(child)) return found;
    return nullptr;
  };
  for (engine::Transform* root : engine::World::Current().roots())
    if (T* found = visit(root)) return found;
  return nullptr;
}

bool TryPress(const std::string& name) {
  if (auto* button = FindActiveNamed<engine::Button>(name); button && button->IsInteractable()) return button->Press();
  if (auto* toggle = FindActiveNamed<engine::Toggle>(name); toggle && toggle->IsInteractable()) return toggle->Press();
  return false;
}

Vector3 Flat(const Vector3& v) { return {v.x, 0, v.z}; }

}  // namespace

bool PressByName(const std::string& name) {
  if (TryPress(name)) return true;
  engine::Log::Warning("script: no active button or toggle named '" + name + "' to press");
  return false;
}

void ApplyScriptEvent(const ScriptEvent& e) {
  using K = ScriptEvent::Kind;
  switch (e.kind) {
    case K::PointerDown: engine::InputFeed::PointerDown(e.x, e.y); break;
    case K::PointerMove: engine::InputFeed::PointerMove(e.x, e.y); break;
    case K::PointerUp: {
      const Vector3 at = engine::Input::mousePosition();
      engine::InputFeed::PointerUp(e.x != 0 || e.y != 0 ? e.x : at.x, e.x != 0 || e.y != 0 ? e.y : at.y);
      break;
    }
    case K::Press: PressByName(e.name); break;
    case K::Key:
    case K::KeyDown:
    case K::KeyUp: {
      const engine::KeyCode key = engine::KeyCodeFromName(e.name);
      if (e.kind != K::KeyUp) engine::InputFeed::KeyDown(key);
      if (e.kind != K::KeyDown) engine::InputFeed::KeyUp(key);
      break;
    }
    case K::CloseAd:
      if (!engine::ironsource::Agent::CloseShownAd()) engine::Log::Warning("script: no ad on screen to close");
      break;
    case K::Rate:
      if (!engine::RateBox::Instance().AnswerByName(e.name)) engine::Log::Warning("script: no rate dialog open to answer");
      break;
    case K::Pause:
    case K::Resume:
    case K::Quit: break;  // the runner handles these
  }
}

// ---------------------------------------------------------------- the bot

void AutoplayBot::Finger(bool down, float x, float y) {
  if (down && !fingerDown_) engine::InputFeed::PointerDown(x, y);
  else if (down) engine::InputFeed::PointerMove(x, y);
  else if (fingerDown_) engine::InputFeed::PointerUp(x, y);
  fingerDown_ = down;
}

void AutoplayBot::BeforeFrame() {
  Manager_Main* main = Manager_Main::instance->get();
  if (!main || Finished()) return;
  GameObject* thief = main->GetPlayer();
  const bool busted = *Policeman::isBusted;
  const bool departed = thief && !thief->activeInHierarchy();
  if (main->playerCanMove && main->playerCanMove->runtimeValue && thief && thief->activeInHierarchy() && !busted) {
    if (!inLevel_) {
      inLevel_ = true;
      resultBooked_ = false;
      levelStart_ = engine::Time::timeAsDouble();
      levelNumber_ = main->playerLevel ? main->playerLevel->runtimeValue : 0;
      Manager_Generator* gen = Manager_Generator::instance->get();
      levelName_ = gen && gen->GetCurrentLevel() ? gen->GetCurrentLevel()->name : "?";
    }
    Play();
    return;
  }
  if (inLevel_ && (busted || departed)) OnResultScreen();
}

void AutoplayBot::Play() {
  Manager_Main* main = Manager_Main::instance->get();
  GameObject* thief = main->GetPlayer();
  const Vector3 p = thief->transform()->position();
  const float cx = engine::Screen::width() * 0.5f, cy = engine::Screen::height() * 0.5f;

  // Hide while a policeman who is not chasing faces us from close by; run for the car if one is.
  bool chased = false, watched = false;
  for (const auto& officer : main->GetPoliceList()) {
    if (!officer || !officer->activeInHierarchy()) continue;
    auto* police = officer->GetComponent<Policeman>();
    const Vector3 to = Flat(p - officer->transform()->position());
    const float d = glm::length(to);
    if (police && police->hasNani) chased = true;
    const Vector3 fwd = Flat(officer->transform()->forward());
    if (d < 7.5f && d > 0.01f && glm::length(fwd) > 0.01f && glm::dot(to / d, glm::normalize(fwd)) > 0.55f)
      watched = true;
  }
  if (watched && !chased) {
    Finger(false, cx, cy);
    return;
  }

  // The nearest loot still on the floor, else the car.
  Vector3 target = main->GetPlayerCar() ? main->GetPlayerCar()->transform()->position() : p;
  // The car takes him only with loot; with half of it he leaves once chased or after a minute.
  const int taken = main->GetCurrentItemCount(), total = main->totalItemCount;
  const bool enough = taken > 0 && (chased || (2 * taken >= total && engine::Time::timeAsDouble() - levelStart_ > 60));
  if (taken < total && !enough) {
    float best = 1e9f;
    if (Manager_Generator* gen = Manager_Generator::instance->get())
      for (const auto& prop : gen->totalProps) {
        if (!prop || !prop->hasPoppedUp || !prop->selfcollider || !prop->selfcollider->enabled()) continue;
        const float d = glm::length(Flat(prop->transform()->position() - p));
        if (d < best) {
          best = d;
          target = prop->transform()->position();
        }
      }
  }
  Vector3 next = target;
  static thread_local std::vector<Vector3> corners;
  if (engine::NavSurface* surface = engine::NavSurface::Active(); surface && surface->FindPath(p, target, corners))
    for (const Vector3& c : corners)
      if (glm::length(Flat(c - p)) > 0.05f) {
        next = c;
        break;
      }
  const Vector3 dir = Flat(next - p);
  const float len = glm::length(dir);
  if (!fingerDown_) {
    Finger(true, cx, cy);
    return;
  }
  const float px = 0.05f * static_cast<float>(engine::Screen::height());
  if (len < 1e-4f) Finger(true, cx, cy);
  else Finger(true, cx + dir.x / len * px, cy + dir.z / len * px);
}

void AutoplayBot::OnResultScreen() {
  Manager_Main* main = Manager_Main::instance->get();
  const bool busted = *Policeman::isBusted;
  const double now = engine::Time::timeAsDouble();
  if (fingerDown_) Finger(false, engine::Screen::width() * 0.5f, engine::Screen::height() * 0.5f);
  if (!resultBooked_) {
    resultBooked_ = true;
    resultSince_ = now;
    const int stars = busted ? 0 : main->GetStarCount();
    const bool won = !busted && main->GetCompletionRate() >= 0.5f;
    const int money = won ? main->CalcTotalValue(false) : 0;
    char line[256];
    std::snprintf(line, sizeof line, "level %d (%s): %d star%s, money %d, %s, %.1f s", levelNumber_ + 1,
                  levelName_.c_str(), stars, stars == 1 ? "" : "s", money,
                  busted ? "busted" : won ? "escaped" : "too little loot", now - levelStart_);
    lines_.push_back(line);
    engine::Log::Info(std::string("autoplay: ") + line);
    std::printf("%s\n", line);
    std::fflush(stdout);
    ++finished_;
    won_ += won;
    busted_ += busted;
    totalStars_ += stars;
    totalMoney_ += money;
  }
  if (Finished()) return;
  // Press what the result screen offers; without a screen, act as its buttons would.
  for (const char* name : {"ContinueButton", "ChestContinueButton", "TryAgainButton", "RetryButton"})
    if (TryPress(name)) {
      inLevel_ = false;
      return;
    }
  if (now - resultSince_ < 3.0) return;
  const bool won = !busted && main->GetCompletionRate() >= 0.5f;
  if (won) {
    main->EndLevelFunction();
    if (main->savable) main->savable->Save();
  } else {
    main->RetryFunction();
  }
  inLevel_ = false;
}

std::string AutoplayBot::Summary() const {
  char line[200];
  std::snprintf(line, sizeof line, "%d level%s played: %d escaped, %d busted, %d stars, money %d", finished_,
                finished_ == 1 ? "" : "s", won_, busted_, totalStars_, totalMoney_);
  return line;
}

RunHooks MakeGameHooks(const Options& options, std::shared_ptr<AutoplayBot>& bot) {
  RunHooks hooks;
  hooks.applyEvent = ApplyScriptEvent;
  if (options.autoplay) {
    bot = std::make_shared<AutoplayBot>(options.levels.value_or(0));
    hooks.beforeFrame = [bot] { bot->BeforeFrame(); };
    hooks.finished = [bot] { return bot->Finished(); };
  }
  return hooks;
}

}  // namespace heist::app
