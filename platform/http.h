#pragma once
// Web GET with a text body. The request runs on a worker thread (natively through libcurl); its
// result is delivered on the main thread at the input phase of a later frame, never inside the
// call that started it. In a deterministic world (headless, tests) that frame is always the next
// one: its input phase waits for the answer (libcurl gives up after 30 s).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace engine {

struct WebResponse {
  /// The request did not reach an answer (no connection, refused address, time-out).
  bool networkError = false;
  std::string error;
  /// The HTTP status; 0 with a network error.
  long status = 0;
  std::string body;
};

/// One GET. Shared by the caller and the engine; the caller may drop it at any time.
class WebRequest {
 public:
  explicit WebRequest(std::string url) : url_(std::move(url)) {}
  const std::string& url() const { return url_; }
  /// Main thread: true from the frame the result is delivered in.
  bool isDone() const { return done_; }
  /// Valid once isDone().
  const WebResponse& response() const { return response_; }

 private:
  friend class Web;
  std::string url_;
  bool done_ = false;
  WebResponse response_;
};

class Web {
 public:
  using Callback = std::function<void(const WebResponse&)>;
  /// Starts a GET of an http(s) address in the current world. Any other address completes with
  /// a network error. `onDone`, if given, runs on the main thread when the result is delivered;
  /// results of a world that has ended are dropped.
  static std::shared_ptr<WebRequest> Get(const std::string& url, Callback onDone = {});

  /// Answers requests instead of the network (tests, offline runs); runs on the worker thread.
  /// An empty responder restores the network. Process-wide.
  using Responder = std::function<WebResponse(const std::string& url)>;
  static void SetResponder(Responder responder);

  /// True for an "http://" or "https://" address with a host and no spaces or control characters.
  static bool IsWebAddress(const std::string& url);

 private:
  static void DeliverCompleted();
};

namespace detail {
/// The platform's blocking GET (libcurl natively). Called on a worker thread; in a browser build
/// without threads, on the main thread at the next frame's input phase.
WebResponse PlatformHttpGet(const std::string& url);
/// The browser's GET (fetch), which has no threads to block: `done` runs later on the main thread,
/// from the browser's event loop.
void PlatformHttpGetAsync(const std::string& url, std::function<void(WebResponse)> done);
}  // namespace detail

}  // namespace engine
