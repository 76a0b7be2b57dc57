#pragma once
// Asks an IP-geolocation web service for the device's country. Not used at start-up.
#include <functional>
#include <string>

#include "platform/component.h"
#include "platform/routine.h"

namespace VeltoInternal {

/// The service's answer, filled by field name; every field is text.
struct GeolocalisationData {
  static constexpr const char* status_success = "success";

  std::string status, country, countryCode, region, regionName, city, zip, lat, lon, timezone, isp, org, query;

  bool Success() const { return status == status_success; }
  /// "Success = True | country = ... | query = ...", as log lines show it.
  std::string ToString() const;

  template <class V>
  void VisitFields(V& v) {
    v("status", status);
    v("country", country);
    v("countryCode", countryCode);
    v("region", region);
    v("regionName", regionName);
    v("city", city);
    v("zip", zip);
    v("lat", lat);
    v("lon", lon);
    v("timezone", timezone);
    v("isp", isp);
    v("org", org);
    v("query", query);
  }
};

class GeolocalisationUtility {
 public:
  /// The service's JSON endpoint: the services file's "geolocation.url" unless set here.
  static void SetEndpoint(const std::string& url);
  static std::string Endpoint();

  /// Runs the request as a routine of `askingBehaviour`; exactly one of the callbacks (either
  /// may be empty) is called on the main thread when it ends.
  static void FetchGeolocalisationData(engine::Behaviour* askingBehaviour,
                                       std::function<void(const GeolocalisationData&)> onFetchSuccess,
                                       std::function<void()> onFetchFail);

 private:
  static engine::Routine GetGeolocalisationData(std::function<void(const GeolocalisationData&)> onFetchSuccess,
                                                std::function<void()> onFetchFail);
};

}  // namespace VeltoInternal
