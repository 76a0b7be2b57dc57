#pragma once
// The SDK's log. Every message names its own source ("VeltoSDK : NotifyGameStart : level = 3");
// nothing is added in front of it.
#include <string>

namespace VeltoInternal {

class VeltoSDKLog {
 public:
  /// An info line, written only while the setting UseLog is on (reading it may load the
  /// settings; without settings the line is written, as the default is on).
  static void Log(const std::string& message);
  /// Always written.
  static void LogWarning(const std::string& message);
  static void LogError(const std::string& message);
  /// A cleared text whose room is kept from line to line, to build a line in and pass to Log:
  /// lines logged in frames of play (the ad network's answers) then take no memory. One line at
  /// a time: nothing called while building it may build another.
  static std::string& Line();
  /// "True" or "False", as the SDK's lines print booleans.
  static const char* BoolText(bool value) { return value ? "True" : "False"; }
};

}  // namespace VeltoInternal
