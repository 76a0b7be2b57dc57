#pragma once
// The SDK's part of the content: its settings data file.
#include <string>
#include <vector>

namespace heist::content {

/// Makes "VeltoSDKSettings" loadable from <content dir>/sdk/VeltoSDKSettings.json.
void RegisterSdkAssets(const std::string& contentDir);
/// Faults of the settings file (file, field, how to mend); empty when it loads.
std::vector<std::string> ValidateSdkSettings(const std::string& contentDir);

}  // namespace heist::content
