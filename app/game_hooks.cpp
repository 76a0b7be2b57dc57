#include "app/game_hooks.h"

#include <algorithm>
#include <vector>

#include "platform/engine.h"
#include "platform/input.h"
#include "platform/services/ironsource.h"
#include "platform/services/ratebox.h"
#include "platform/ui/selectable.h"

namespace heist::app {
namespace {

using engine::GameObject;
using engine::Vector3;

// Where an object stands in a depth-first walk from the roots: its sibling indices from the top.
void PlaceOf(const engine::Transform* t, std::vector<int>& out) {
  out.clear();
  for (; t; t = t->parent()) out.push_back(t->GetSiblingIndex());
  std::reverse(out.begin(), out.end());
}

// The first active, enabled T on an active object of that name, in depth-first order from the
// roots (the order the scene lists them in). Only the world's widgets are looked at: a scene of a
// large house holds tens of thousands of other objects.
template <class T>
T* FindActiveNamed(const std::string& name) {
  T* best = nullptr;
  std::vector<int> bestPlace, place;
  for (engine::Selectable* s : engine::detail::AwakeSelectables()) {
    GameObject* go = s->gameObject();
    if (!go || go->name != name || !go->activeInHierarchy()) continue;
    T* c = go->GetComponent<T>();
    if (!c || !c->isActiveAndEnabled() || c == best) continue;
    if (!best) {
      best = c;
      continue;
    }
    // Two of that name: the one a walk from the roots meets first.
    if (bestPlace.empty()) PlaceOf(best->transform(), bestPlace);
    PlaceOf(go->transform(), place);
    if (place < bestPlace) best = c, bestPlace.swap(place);
  }
  return best;
}

bool TryPress(const std::string& name) {
  if (auto* button = FindActiveNamed<engine::Button>(name); button && button->isInteractable()) return button->Press();
  if (auto* toggle = FindActiveNamed<engine::Toggle>(name); toggle && toggle->isInteractable()) return toggle->Press();
  return false;
}

}  // namespace

bool PressIfPresent(const std::string& name) { return TryPress(name); }

bool CanPress(const std::string& name) {
  if (auto* button = FindActiveNamed<engine::Button>(name); button && button->isInteractable()) return true;
  auto* toggle = FindActiveNamed<engine::Toggle>(name);
  return toggle && toggle->isInteractable();
}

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
      if (!engine::RateBox::Instance().AnswerByName(e.name))
        engine::Log::Warning("script: no rate dialog open to answer");
      break;
    case K::Pause:
    case K::Resume:
    case K::Quit: break;  // the runner handles these
  }
}

RunHooks MakeGameHooks(const Options& options, std::shared_ptr<AutoplayBot>& bot) {
  RunHooks hooks;
  hooks.applyEvent = ApplyScriptEvent;
  if (options.autoplay) {
    BotSkill skill = BotSkill::Careful;
    if (!options.skill.empty()) ParseBotSkill(options.skill, skill);
    bot = std::make_shared<AutoplayBot>(options.levels.value_or(0), true, skill);
    hooks.beforeFrame = [bot] { bot->BeforeFrame(); };
    hooks.finished = [bot] { return bot->Finished(); };
  }
  return hooks;
}

}  // namespace heist::app
