#pragma once
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "base/ip_addr.h"
#include "geo/geo_gate.h"
#include "lookup/geo_info.h"

namespace tarnwick {

// The outcome for one answered address: its location, or the service's message (any status
// other than "success"; empty when the answer had none).
struct GeoResult {
  IpAddr ip;
  std::variant<GeoInfo, std::string> outcome;
  friend bool operator==(const GeoResult&, const GeoResult&) = default;
};

// The outcomes in reply order, or one error text for the whole batch.
using GeoBatch = std::variant<std::vector<GeoResult>, std::string>;

// "http://" + the service host, or TARNWICK_GEO_BASE_URL when that is set (end-to-end tests).
std::string geo_base_url();

// What a call depends on besides its arguments; tests replace the parts they need.
struct GeoClientOptions {
  std::string base_url = geo_base_url();
  std::chrono::milliseconds timeout{10'000};
  GeoGate* gate = &geo_gate();
  std::function<GeoClock::time_point()> now = [] { return GeoClock::now(); };
  std::function<void(GeoClock::duration)> sleep = [](GeoClock::duration d) {
    std::this_thread::sleep_for(d);
  };
};

// Asks the service where `addresses` are (in German names when `german`), in one request
// after waiting for the gate. Blocks for at most 65 s of pacing plus the request's time-out.
GeoBatch geo_lookup_batch(const std::vector<IpAddr>& addresses, bool german);
GeoBatch geo_lookup_batch(const std::vector<IpAddr>& addresses, bool german,
                          const GeoClientOptions& options);

}  // namespace tarnwick
