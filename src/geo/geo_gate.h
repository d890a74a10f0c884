#pragma once
#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>

namespace tarnwick {

using GeoClock = std::chrono::steady_clock;

// The earliest time for the next request to the geolocation service, shared by every
// caller in the process. The mutex is held only to read or replace the value.
class GeoGate {
 public:
  std::optional<GeoClock::time_point> not_before() const;
  // Replaces the value, even one that lay further ahead.
  void set_not_before(GeoClock::time_point when);

 private:
  mutable std::mutex mutex_;
  std::optional<GeoClock::time_point> not_before_;
};

// The one gate of the process.
GeoGate& geo_gate();

// The longest a request waits for the gate.
inline constexpr std::chrono::seconds geo_gate_max_wait{65};

// How long a request starting at `now` waits: the time left until the gate's value, at most
// 65 s; zero when the gate is empty or already passed.
GeoClock::duration geo_gate_delay(const GeoGate& gate, GeoClock::time_point now);

// After a rate-limit signal: hold requests back for "X-Ttl" + 1 s, or 61 s without it.
void geo_gate_hold(GeoGate& gate, GeoClock::time_point now,
                   std::optional<std::uint64_t> ttl_seconds);

}  // namespace tarnwick
