/*
 * Puts a settings switch in front of info lines, while warnings and errors go straight to the
 * engine's log.
 */
#include "sdk/core/velto_sdk_log.h"

#include "platform/log.h"
#include "sdk/core/velto_sdk.h"

namespace VeltoInternal {

void VeltoSDKLog::Log(const std::string& message) {
  const VeltoSDKSettings* settings = Velto::VeltoSDK::Settings();
  if (settings && !settings->UseLog()) return;
  engine::Log::Info(message);
}

std::string& VeltoSDKLog::Line() {
  thread_local std::string line;
  line.clear();
  // Needed on a thread's first call, or after a caller moved the string out.
  if (line.capacity() < 1024) line.reserve(1024);
  return line;
}

void VeltoSDKLog::LogWarning(const std::string& message) { engine::Log::Warning(message); }

void VeltoSDKLog::LogError(const std::string& message) { engine::Log::Error(message); }

}  // namespace VeltoInternal
