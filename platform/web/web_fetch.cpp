#include <cstring>

#include <emscripten/fetch.h>

#include "platform/http.h"

namespace engine::detail {
namespace {

using Done = std::function<void(WebResponse)>;

void Finish(emscripten_fetch_t* fetch, bool reached) {
  auto* done = static_cast<Done*>(fetch->userData);
  WebResponse response;
  // The browser tells a refused or blocked request (no connection, CORS) only by status 0.
  if (!reached || fetch->status == 0) {
    response.networkError = true;
    response.error = "the browser could not fetch the address (no connection, or not allowed from this page)";
  } else {
    response.status = fetch->status;
    if (fetch->data && fetch->numBytes > 0) response.body.assign(fetch->data, static_cast<size_t>(fetch->numBytes));
  }
  emscripten_fetch_close(fetch);
  (*done)(std::move(response));
  delete done;
}

}  // namespace

void PlatformHttpGetAsync(const std::string& url, std::function<void(WebResponse)> done) {
  emscripten_fetch_attr_t attr;
  emscripten_fetch_attr_init(&attr);
  std::strcpy(attr.requestMethod, "GET");
  attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
  attr.timeoutMSecs = 30000;
  attr.userData = new Done(std::move(done));
  // Both carry an HTTP status when there was an answer: errors are answers too (404, 500).
  attr.onsuccess = [](emscripten_fetch_t* f) { Finish(f, true); };
  attr.onerror = [](emscripten_fetch_t* f) { Finish(f, f->status != 0); };
  emscripten_fetch(&attr, url.c_str());
}

}  // namespace engine::detail
