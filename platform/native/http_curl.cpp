// Web GET through libcurl, on the calling (worker) thread. The library (and the dozens it pulls
// in: TLS, compression, name services) is loaded on the first request, not at start-up: most
// runs never make one.
#include <dlfcn.h>

#include <mutex>

#include <curl/curl.h>

#include "platform/http.h"

namespace engine::detail {
namespace {

// libcurl calls this once for each chunk that arrives, so the body grows over several calls. The
// data has no terminating NUL, hence the explicit length. Returning any other number than size *
// count makes libcurl abort the transfer with a write error.
size_t Append(char* data, size_t size, size_t count, void* target) {
  static_cast<std::string*>(target)->append(data, size * count);
  return size * count;
}

// The libcurl entry points used here, typed from its header but filled in at run time; they may be
// called only when loaded is true.
struct Curl {
  CURLcode (*global_init)(long) = nullptr;
  CURL* (*easy_init)() = nullptr;
  CURLcode (*easy_setopt)(CURL*, CURLoption, ...) = nullptr;
  CURLcode (*easy_perform)(CURL*) = nullptr;
  CURLcode (*easy_getinfo)(CURL*, CURLINFO, ...) = nullptr;
  const char* (*easy_strerror)(CURLcode) = nullptr;
  void (*easy_cleanup)(CURL*) = nullptr;
  bool loaded = false;
};

// F is deduced from the field passed in, so the untyped symbol address takes that field's
// signature. A missing symbol gives false, which ends the && chain in Library.
template <class F>
bool Bind(void* lib, const char* name, F& f) {
  f = reinterpret_cast<F>(dlsym(lib, name));
  return f != nullptr;
}

// The static's initialiser runs once even when several threads make their first request together.
// A failed load is remembered too, so later requests fail at once without another try. The library
// handle is never closed, because the pointers lead into it.
const Curl& Library() {
  static const Curl curl = [] {
    Curl c;
    void* lib = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (!lib) return c;
    c.loaded = Bind(lib, "curl_global_init", c.global_init) && Bind(lib, "curl_easy_init", c.easy_init) &&
               Bind(lib, "curl_easy_setopt", c.easy_setopt) && Bind(lib, "curl_easy_perform", c.easy_perform) &&
               Bind(lib, "curl_easy_getinfo", c.easy_getinfo) && Bind(lib, "curl_easy_strerror", c.easy_strerror) &&
               Bind(lib, "curl_easy_cleanup", c.easy_cleanup);
    if (c.loaded) c.global_init(CURL_GLOBAL_DEFAULT);
    return c;
  }();
  return curl;
}

}  // namespace

WebResponse PlatformHttpGet(const std::string& url) {
  const Curl& c = Library();
  WebResponse response;
  if (!c.loaded) {
    response.networkError = true;
    response.error = "the HTTP client library (libcurl.so.4) cannot be loaded";
    return response;
  }
  CURL* curl = c.easy_init();
  if (!curl) {
    response.networkError = true;
    response.error = "the HTTP client could not start";
    return response;
  }
  char errorText[CURL_ERROR_SIZE] = {0};
  c.easy_setopt(curl, CURLOPT_URL, url.c_str());
  // Only web addresses, also after redirects: no file://, no other schemes.
  c.easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  c.easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  c.easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  c.easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
  c.easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 10L);
  c.easy_setopt(curl, CURLOPT_TIMEOUT, 30L);
  // Keeps libcurl from using signals for its timeouts, which act on the whole process and do not
  // suit a worker thread.
  c.easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  c.easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
  c.easy_setopt(curl, CURLOPT_WRITEFUNCTION, Append);
  c.easy_setopt(curl, CURLOPT_WRITEDATA, &response.body);
  const CURLcode code = c.easy_perform(curl);
  if (code != CURLE_OK) {
    response.networkError = true;
    response.error = errorText[0] ? errorText : c.easy_strerror(code);
    // A transfer that breaks off may already have appended part of the body.
    response.body.clear();
  } else {
    // Any HTTP answer lands here, a 404 included: only a failed transfer sets networkError.
    c.easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
  }
  c.easy_cleanup(curl);
  return response;
}

}  // namespace engine::detail
