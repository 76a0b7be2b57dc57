#include "content/content.h"

#include <cstdlib>
#include <exception>

#include "content/authored.h"
#include "content/level_loader.h"
#include "content/scenes.h"
#include "sdk/core/velto_sdk_settings.h"
#include "platform/scene.h"

namespace heist::content {

std::string SettingsPath() { return ContentDirectory() + "/sdk/VeltoSDKSettings.json"; }

void RegisterAll() {
  static bool done = false;
  if (done) return;
  done = true;
  VeltoInternal::VeltoSDKSettings::RegisterAsset(SettingsPath());
  engine::SceneManager::Register(kBootScene, BuildBootScene);
  engine::SceneManager::Register(kGameScene, BuildGameScene);
}

std::vector<std::string> Validate() {
  std::vector<std::string> out;
  for (const ContentFault& f : Authored().faults()) out.push_back(f.ToString());
  // The settings asset is read when the SDK first asks; a broken one must stop the start instead.
  try {
    VeltoInternal::VeltoSDKSettings::LoadFromFile(SettingsPath());
  } catch (const std::exception& e) {
    out.push_back(e.what());
  }
  return out;
}

std::string FirstScene() { return kBootScene; }

}  // namespace heist::content
