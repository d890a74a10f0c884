#pragma once
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tarnwick {

// One element of the geolocation service's reply. The members follow the reply's keys
// (status, message, country, countryCode, regionName, city, lat, lon, isp, org, as, hosting,
// query), which is also the order of the values when an answer comes as an array.
struct Answer {
  std::string status;
  std::string message;
  std::string country;
  std::string country_code;
  std::string region_name;
  std::string city;
  double lat = 0;
  double lon = 0;
  std::string isp;
  std::string org;
  std::string as;
  bool hosting = false;
  std::string query;
  friend bool operator==(const Answer&, const Answer&) = default;
};

// Reads a whole reply: one JSON array of answers, white space around it allowed. Any fault
// fails the whole reply with a text such as "missing field `status` at line 1 column 14".
std::variant<std::vector<Answer>, std::string> read_answers(std::string_view json);

}  // namespace tarnwick
