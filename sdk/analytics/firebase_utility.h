#pragma once
// Starts the Firebase services once for the whole SDK and tells every interested part how that
// went. The completion may arrive on the Firebase worker thread: handlers must only record.
#include <functional>
#include <string>

namespace VeltoInternal {

class FirebaseUtility {
 public:
  using Handler = std::function<void(bool success)>;

  /// Asks for Firebase to be started (once per run) and for `onInitialisationComplete` to be
  /// called exactly once with the outcome: at once when it is already known, otherwise when the
  /// dependency check completes, possibly on another thread. Main thread.
  static void InitialiseFirebase(Handler onInitialisationComplete);
  /// The dependency check has completed, with success or not. Any thread.
  static bool IsInitialized();
  /// Its outcome (false until it completed). Any thread.
  static bool InitialisationSuccess();
  /// The check has been started.
  static bool InitializedAsked();

  /// An SDK info line from any thread. Handlers of the start may run on the Firebase worker,
  /// where the settings must not be touched: there the line follows the setting UseLog as it
  /// was at the last InitialiseFirebase call; on the main thread it is VeltoSDKLog::Log.
  static void LogFromAnyThread(const std::string& message);
};

}  // namespace VeltoInternal
