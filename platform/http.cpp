#include "platform/http.h"

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/world.h"

namespace engine {
namespace {

struct Completed {
  uint64_t generation;
  std::shared_ptr<WebRequest> request;
  Web::Callback onDone;
  WebResponse response;
};

// Shared with the worker threads: finished requests wait here for the main thread.
struct WebState {
  std::mutex mutex;
  Web::Responder responder;
  std::vector<Completed> completed;
  std::vector<std::thread> workers;
  std::vector<std::thread::id> finishedWorkers;
  int inFlight = 0;
  std::condition_variable finished;
  ~WebState() {
    // Requests still running at exit are waited for (libcurl calls end by their time-out).
    for (std::thread& t : workers)
      if (t.joinable()) t.join();
  }
};
WebState& State() {
  static WebState s;
  return s;
}

WorldStatic<bool> g_systemAdded;
std::vector<Completed> g_deliverBuffer;  // main thread only

void JoinFinishedWorkers(WebState& s) {
  // Called with the lock held.
  for (std::thread::id id : s.finishedWorkers) {
    for (auto it = s.workers.begin(); it != s.workers.end(); ++it) {
      if (it->get_id() == id) {
        it->join();  // it has left its body: the join does not wait
        s.workers.erase(it);
        break;
      }
    }
  }
  s.finishedWorkers.clear();
}

}  // namespace

void Web::DeliverCompleted() {
  WebState& s = State();
  g_deliverBuffer.clear();
  {
    std::unique_lock lock(s.mutex);
    // Headless runs repeat exactly: a request started in one frame is answered in the next,
    // however long the answer takes.
    if (World::Current().options().deterministic) s.finished.wait(lock, [&] { return s.inFlight == 0; });
    JoinFinishedWorkers(s);
    g_deliverBuffer.swap(s.completed);
  }
  const uint64_t generation = World::Generation();
  for (Completed& c : g_deliverBuffer) {
    if (c.generation != generation) continue;  // the world that asked is gone
    c.request->response_ = std::move(c.response);
    c.request->done_ = true;
    if (c.onDone) c.onDone(c.request->response_);
  }
  g_deliverBuffer.clear();
}

bool Web::IsWebAddress(const std::string& url) {
  std::string rest;
  if (url.rfind("https://", 0) == 0)
    rest = url.substr(8);
  else if (url.rfind("http://", 0) == 0)
    rest = url.substr(7);
  else
    return false;
  if (rest.empty() || rest[0] == '/' || rest[0] == '?' || rest[0] == '#') return false;
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7f) return false;
  return true;
}

void Web::SetResponder(Responder responder) {
  std::lock_guard lock(State().mutex);
  State().responder = std::move(responder);
}

std::shared_ptr<WebRequest> Web::Get(const std::string& url, Callback onDone) {
  World& world = World::Current();
  if (!*g_systemAdded) {
    *g_systemAdded = true;
    world.AddSystem(FramePhase::Input, DeliverCompleted);
  }
  auto request = std::make_shared<WebRequest>(url);
  const uint64_t generation = World::Generation();
  WebState& s = State();
#if defined(__EMSCRIPTEN__)
  // No threads: the browser's fetch answers later, and the answer waits in the same queue for the
  // next frame's input phase.
  auto complete = [generation, request, onDone = std::move(onDone)](WebResponse response) {
    State().completed.push_back({generation, request, onDone, std::move(response)});
  };
  if (!IsWebAddress(url)) {
    WebResponse response;
    response.networkError = true;
    response.error = "not an http(s) address: '" + url + "'";
    complete(std::move(response));
  } else if (s.responder) {
    complete(s.responder(url));
  } else {
    detail::PlatformHttpGetAsync(url, std::move(complete));
  }
  return request;
#else
  std::lock_guard lock(s.mutex);
  Responder responder = s.responder;
  auto work = [url, request, onDone = std::move(onDone), generation, responder = std::move(responder)] {
    WebResponse response;
    if (!IsWebAddress(url)) {
      response.networkError = true;
      response.error = "not an http(s) address: '" + url + "'";
    } else {
      response = responder ? responder(url) : detail::PlatformHttpGet(url);
    }
    return Completed{generation, request, onDone, std::move(response)};
  };
  ++s.inFlight;
  s.workers.emplace_back([work = std::move(work)] {
    Completed result = work();
    WebState& st = State();
    std::lock_guard done(st.mutex);
    st.completed.push_back(std::move(result));
    st.finishedWorkers.push_back(std::this_thread::get_id());
    --st.inFlight;
    st.finished.notify_all();
  });
  return request;
#endif
}

}  // namespace engine
