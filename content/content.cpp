#include "content/content.h"

#include <cstdlib>

#include "content/sdk/sdk_content.h"
#include "platform/scene.h"

#ifndef HEIST_CONTENT_DIR
#define HEIST_CONTENT_DIR "content"
#endif

namespace heist::content {

std::string ContentDir() {
  // An installed build may point elsewhere; the build tree's own folder is the default.
  if (const char* dir = std::getenv("HEIST_CONTENT_DIR"); dir && *dir) return dir;
  return HEIST_CONTENT_DIR;
}

void RegisterAll() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterSdkAssets(ContentDir());
  // The first scene; the SDK bootstrap and the game scene are added to it as they are built.
  engine::SceneManager::Register("Boot", [] { engine::GameObject::Create("Boot"); });
}

std::vector<std::string> Validate() { return ValidateSdkSettings(ContentDir()); }

std::string FirstScene() { return "Boot"; }

}  // namespace heist::content
