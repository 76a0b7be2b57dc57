/*
 * Registers the SDK's settings file and checks that it loads, with SettingsPath giving both the
 * same path.
 */
#include "content/sdk_content.h"

#include <stdexcept>

#include "sdk/core/velto_sdk_settings.h"

namespace heist::content {
namespace {
std::string SettingsPath(const std::string& contentDir) { return contentDir + "/sdk/VeltoSDKSettings.json"; }
}  // namespace

void RegisterSdkAssets(const std::string& contentDir) {
  VeltoInternal::VeltoSDKSettings::RegisterAsset(SettingsPath(contentDir));
}

std::vector<std::string> ValidateSdkSettings(const std::string& contentDir) {
  try {
    VeltoInternal::VeltoSDKSettings::LoadFromFile(SettingsPath(contentDir));
  } catch (const std::runtime_error& e) {
    // The first runtime_error ends the load, so the list holds one fault at most.
    return {e.what()};
  }
  return {};
}

}  // namespace heist::content
