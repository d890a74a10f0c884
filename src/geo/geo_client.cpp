#include "geo/geo_client.h"

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "base/unicode.h"
#include "build_config.h"
#include "geo/answer.h"
#include "geo/http_post.h"

namespace tarnwick {

namespace {

constexpr std::size_t body_limit = 10 * 1024 * 1024;

constexpr std::string_view batch_path =
    "/batch?fields=status,message,country,countryCode,regionName,city,lat,lon,isp,org,as,"
    "hosting,query&lang=";

std::string request_body(const std::vector<IpAddr>& addresses) {
  std::string body = "[";
  for (std::size_t i = 0; i < addresses.size(); ++i) {
    if (i > 0) body += ',';
    body += '"';
    body += to_string(addresses[i]);  // digits, dots, hex letters and colons: nothing to escape
    body += '"';
  }
  body += ']';
  return body;
}

// The first value of the header `name`, read as an unsigned decimal with an optional "+";
// nothing when it is missing or is not such a number.
std::optional<std::uint64_t> header_number(const std::vector<HttpHeader>& headers,
                                           std::string_view name) {
  for (const auto& h : headers) {
    if (!eq_ignore_ascii_case(h.name, name)) continue;
    std::string_view v = h.value;
    for (char c : v) {
      if (!(c == '\t' || (c >= ' ' && c <= '~'))) return std::nullopt;
    }
    while (!v.empty() && (v.front() == ' ' || v.front() == '\t')) v.remove_prefix(1);
    while (!v.empty() && (v.back() == ' ' || v.back() == '\t')) v.remove_suffix(1);
    if (v.starts_with('+')) v.remove_prefix(1);
    if (v.empty()) return std::nullopt;
    std::uint64_t n = 0;
    for (char c : v) {
      if (c < '0' || c > '9') return std::nullopt;
      std::uint64_t digit = std::uint64_t(c - '0');
      if (n > (UINT64_MAX - digit) / 10) return std::nullopt;
      n = n * 10 + digit;
    }
    return n;
  }
  return std::nullopt;
}

GeoInfo info_of(Answer&& a) {
  return GeoInfo{std::move(a.country),
                 std::move(a.country_code),
                 std::move(a.region_name),
                 std::move(a.city),
                 std::move(a.isp),
                 std::move(a.org),
                 std::move(a.as),
                 a.lat,
                 a.lon,
                 a.hosting};
}

std::vector<GeoResult> outcomes(std::vector<Answer>&& answers,
                                const std::vector<IpAddr>& addresses) {
  std::vector<GeoResult> results;
  results.reserve(answers.size());
  for (std::size_t i = 0; i < answers.size(); ++i) {
    Answer& a = answers[i];
    std::optional<IpAddr> ip = parse_ip(a.query);
    if (!ip) {
      if (i >= addresses.size()) continue;
      ip = addresses[i];
    }
    if (a.status == "success") {
      results.push_back({*ip, info_of(std::move(a))});
    } else {
      results.push_back({*ip, std::move(a.message)});
    }
  }
  return results;
}

}  // namespace

std::string geo_base_url() {
  if (const char* env = std::getenv("TARNWICK_GEO_BASE_URL"); env && *env) return env;
  return std::string("http://") + build::geo_service_host;
}

GeoBatch geo_lookup_batch(const std::vector<IpAddr>& addresses, bool german) {
  return geo_lookup_batch(addresses, german, GeoClientOptions{});
}

GeoBatch geo_lookup_batch(const std::vector<IpAddr>& addresses, bool german,
                          const GeoClientOptions& options) {
  if (addresses.empty()) return std::vector<GeoResult>{};

  // The gate is read once; after the wait the request goes out whatever it says by then.
  auto delay = geo_gate_delay(*options.gate, options.now());
  if (delay > GeoClock::duration::zero()) options.sleep(delay);

  // A rate-limit signal holds back every later request, whatever this status; it takes
  // effect as soon as the headers are in, not only once a long body has been read.
  auto rate_limit = [&](const HttpResponse& head) {
    auto left = header_number(head.headers, "X-Rl");
    if (head.status == 429 || left == 0u) {
      geo_gate_hold(*options.gate, options.now(), header_number(head.headers, "X-Ttl"));
    }
  };
  std::string url = options.base_url + std::string(batch_path) + (german ? "de" : "en");
  auto reply = http_post(url, "application/json", request_body(addresses), options.timeout,
                         body_limit, rate_limit);
  if (auto* error = std::get_if<std::string>(&reply)) return std::move(*error);
  auto& response = std::get<HttpResponse>(reply);

  if (response.status != 200) return "HTTP " + std::to_string(response.status);
  if (response.body_error) return std::move(*response.body_error);

  auto read = read_answers(response.body);
  if (auto* error = std::get_if<std::string>(&read)) return std::move(*error);
  return outcomes(std::move(std::get<std::vector<Answer>>(read)), addresses);
}

}  // namespace tarnwick
