#include "content/content.h"

#include "content/authored.h"
#include "content/level_loader.h"
#include "content/scenes.h"
#include "content/sdk_content.h"
#include "platform/scene.h"

namespace heist::content {

void RegisterAll() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterSdkAssets(ContentDirectory());
  engine::SceneManager::Register(kBootScene, BuildBootScene);
  engine::SceneManager::Register(kGameScene, BuildGameScene);
  engine::SceneManager::Register("SDKSample", BuildSdkSampleScene);
}

std::vector<std::string> Validate() {
  std::vector<std::string> out;
  for (const ContentFault& f : Authored().faults()) out.push_back(f.ToString());
  // The settings asset is read when the SDK first asks; a broken one must stop the start instead.
  for (std::string& f : ValidateSdkSettings(ContentDirectory())) out.push_back(std::move(f));
  return out;
}

std::string FirstScene() { return kBootScene; }

}  // namespace heist::content
