#pragma once
#include <string>

namespace tarnwick {

// One found location, exactly as the geolocation service sent it.
struct GeoInfo {
  std::string country;
  std::string country_code;
  std::string region;
  std::string city;
  std::string isp;
  std::string org;
  std::string as;
  double lat = 0;
  double lon = 0;
  bool hosting = false;
  friend bool operator==(const GeoInfo&, const GeoInfo&) = default;
};

}  // namespace tarnwick
