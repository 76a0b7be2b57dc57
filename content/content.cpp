#include "content/content.h"

#include <cstdlib>

#include "platform/scene.h"

namespace heist::content {

void RegisterAll() {
  static bool done = false;
  if (done) return;
  done = true;
  // The first scene; the SDK bootstrap and the game scene are added to it as they are built.
  engine::SceneManager::Register("Boot", [] { engine::GameObject::Create("Boot"); });
}

std::vector<std::string> Validate() { return {}; }

std::string FirstScene() { return "Boot"; }

}  // namespace heist::content
