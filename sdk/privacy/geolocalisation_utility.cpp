/*
 * Sends one web request for a JSON answer about the device's location and turns the outcome into
 * one of two callbacks. FetchGeolocalisationData starts the routine on the asking behaviour; the
 * routine takes its address from Endpoint, waits for the request, then parses and logs the body. A
 * network error, a body that does not parse and a parsed answer whose status is not "success" all
 * end in the failure callback. The only state shared between calls is the endpoint override.
 */
#include "sdk/privacy/geolocalisation_utility.h"

#include <memory>
#include <optional>

#include "platform/http.h"
#include "platform/json_record.h"
#include "platform/services/services.h"
#include "platform/world.h"
#include "sdk/core/velto_sdk_log.h"

namespace VeltoInternal {
namespace {
// Empty means that no override was set. Endpoint tests the optional and not its text, so even an
// empty string passed to SetEndpoint replaces the services file's value.
engine::WorldStatic<std::optional<std::string>> g_endpoint;
}

namespace {
// An answer as the log shows it: whatever the service sends, a bounded start of it.
std::string Logged(const std::string& body) {
  constexpr size_t kShown = 512;
  // A body of 512 bytes is shown whole; one of 600 gives its first 512 followed by "... (600
  // bytes)".
  return body.size() <= kShown ? body : body.substr(0, kShown) + "... (" + std::to_string(body.size()) + " bytes)";
}
}  // namespace

std::string GeolocalisationData::ToString() const {
  return std::string("Success = ") + VeltoSDKLog::BoolText(Success()) + " | country = " + country +
         " | countryCode = " + countryCode + " | region = " + region + " | regionName = " + regionName +
         " | city = " + city + " | zip = " + zip + " | lat = " + lat + " | lon = " + lon + " | timezone = " + timezone +
         " | isp = " + isp + " | org = " + org + " | query = " + query;
}

void GeolocalisationUtility::SetEndpoint(const std::string& url) { *g_endpoint = url; }

std::string GeolocalisationUtility::Endpoint() {
  if (*g_endpoint) return **g_endpoint;
  return engine::Services::Get<std::string>("geolocation", "url", "");
}

void GeolocalisationUtility::FetchGeolocalisationData(engine::Behaviour* askingBehaviour,
                                                      std::function<void(const GeolocalisationData&)> onFetchSuccess,
                                                      std::function<void()> onFetchFail) {
  // With no behaviour to run on, no request is made and neither callback is called.
  if (!askingBehaviour) return;
  askingBehaviour->StartRoutine(GetGeolocalisationData(std::move(onFetchSuccess), std::move(onFetchFail)));
}

// The callbacks are taken by value so that the coroutine frame owns them: the caller has usually
// returned by the time the wait ends, and a reference could dangle.
engine::Routine GeolocalisationUtility::GetGeolocalisationData(
    std::function<void(const GeolocalisationData&)> onFetchSuccess, std::function<void()> onFetchFail) {
  std::shared_ptr<engine::WebRequest> request = engine::Web::Get(Endpoint());
  // The frame keeps the request alive; the condition only looks at it (a capture with a
  // destructor inside a co_await operand is mishandled by some compilers).
  const engine::WebRequest* pending = request.get();
  co_await engine::WaitUntil{[pending] { return pending->isDone(); }};

  // Stays empty after a network error or a failed parse, so the test at the end needs no separate
  // error flag.
  std::optional<GeolocalisationData> data;
  const engine::WebResponse& response = request->response();
  if (response.networkError) {
    VeltoSDKLog::Log("GetGeolocalisationData : Network Error : error = " + response.error);
  } else {
    VeltoSDKLog::Log("GetGeolocalisationData : Received Json : json = " + Logged(response.body));
    data = engine::FromJsonText<GeolocalisationData>(response.body);
    if (data) {
      VeltoSDKLog::Log("GetGeolocalisationData : Geolocalisation data request : geolocalisationData = " +
                       data->ToString());
      if (!data->Success())
        VeltoSDKLog::Log("GetGeolocalisationData : Geolocalisation data request fail : geolocalisationData = " +
                         data->ToString());
    } else {
      VeltoSDKLog::Log("GetGeolocalisationData : Could not get geo data : json = " + Logged(response.body));
    }
  }
  if (data && data->Success()) {
    if (onFetchSuccess) onFetchSuccess(*data);
  } else if (onFetchFail) {
    onFetchFail();
  }
}

}  // namespace VeltoInternal
