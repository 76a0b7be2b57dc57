#include "app/game_hooks.h"

#include <functional>

#include "platform/engine.h"
#include "platform/input.h"
#include "platform/services/ironsource.h"
#include "platform/services/ratebox.h"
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
