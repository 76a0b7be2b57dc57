#include "sdk/core/velto_sdk_log.h"

#include "platform/log.h"
#include "sdk/core/velto_sdk.h"

namespace VeltoInternal {

void VeltoSDKLog::Log(const std::string& message) {
  const VeltoSDKSettings* settings = Velto::VeltoSDK::Settings();
  if (settings && !settings->UseLog()) return;
  engine::Log::Info(message);
}

void VeltoSDKLog::LogWarning(const std::string& message) { engine::Log::Warning(message); }

void VeltoSDKLog::LogError(const std::string& message) { engine::Log::Error(message); }

}  // namespace VeltoInternal
