// Web GET through libcurl, on the calling (worker) thread.
#include <mutex>

#include <curl/curl.h>

#include "platform/web.h"

namespace engine::detail {
namespace {

size_t Append(char* data, size_t size, size_t count, void* target) {
  static_cast<std::string*>(target)->append(data, size * count);
  return size * count;
}

}  // namespace

WebResponse PlatformHttpGet(const std::string& url) {
  // libcurl's global set-up must come before any handle is made, and call_once makes concurrent
  // first requests wait until it is done.
  static std::once_flag init;
  std::call_once(init, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

  WebResponse response;
  CURL* curl = curl_easy_init();
  if (!curl) {
    response.networkError = true;
    response.error = "the HTTP client could not start";
    return response;
  }
  // Zeroed so that an empty first character means libcurl wrote no details; the error branch then
  // falls back to the general text for the code.
  char errorText[CURL_ERROR_SIZE] = {0};
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  // Only web addresses, also after redirects: no file://, no other schemes.
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  // A sixth redirect fails the transfer, so it is reported as a network error.
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 10L);
  // Seconds for the whole request, with the connection phase's 10 counted in.
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, 30L);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Append);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &response.body);
  const CURLcode code = curl_easy_perform(curl);
  if (code != CURLE_OK) {
    response.networkError = true;
    response.error = errorText[0] ? errorText : curl_easy_strerror(code);
    response.body.clear();
  } else {
    // After redirects this is the status of the last response.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
  }
  curl_easy_cleanup(curl);
  return response;
}

}  // namespace engine::detail
