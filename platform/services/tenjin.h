#pragma once
// Local stand-in of the Tenjin attribution client. Every call is recorded in the outbox
// ("tenjin") with the API key masked; the key itself is never written anywhere.
#include <memory>
#include <string>

namespace engine::tenjin {

/// The service handle for one API key. Main-thread calls.
class Client {
 public:
  /// The handle for `apiKey`: the same one for the same key within a world. Valid until the
  /// world ends. A key that is not 32 upper-case letters and digits still gives a handle, but its
  /// events are refused (recorded as such).
  static Client* ForApiKey(const std::string& apiKey);

  void Connect();
  void OptIn();
  void OptOut();
  /// Events are accepted while connected and opted in (opted in is the default).
  void SendEvent(const std::string& name, const std::string& value);

  bool connected() const { return connected_; }
  bool optedIn() const { return optedIn_; }
  int connectCount() const { return connectCount_; }
  bool keyValid() const { return keyValid_; }

  explicit Client(std::string apiKey);

 private:
  std::string apiKey_;
  bool keyValid_;
  bool connected_ = false;
  bool optedIn_ = true;
  int connectCount_ = 0;
};

/// True for 32 characters, each an upper-case letter or a digit.
bool IsValidApiKey(const std::string& apiKey);

}  // namespace engine::tenjin
