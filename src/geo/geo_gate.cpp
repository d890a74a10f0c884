#include "geo/geo_gate.h"

#include <algorithm>

namespace tarnwick {

std::optional<GeoClock::time_point> GeoGate::not_before() const {
  std::lock_guard lock(mutex_);
  return not_before_;
}

void GeoGate::set_not_before(GeoClock::time_point when) {
  std::lock_guard lock(mutex_);
  not_before_ = when;
}

GeoGate& geo_gate() {
  // Never destroyed: detached workers may still pass through it while the process ends.
  static GeoGate* gate = new GeoGate;
  return *gate;
}

GeoClock::duration geo_gate_delay(const GeoGate& gate, GeoClock::time_point now) {
  auto until = gate.not_before();
  if (!until || *until < now) return GeoClock::duration::zero();
  return std::min<GeoClock::duration>(*until - now, geo_gate_max_wait);
}

void geo_gate_hold(GeoGate& gate, GeoClock::time_point now,
                   std::optional<std::uint64_t> ttl_seconds) {
  using std::chrono::seconds;
  // Saturate: a huge "X-Ttl" must not wrap the clock; the end of time waits as long as 65 s.
  auto room = std::chrono::duration_cast<seconds>(GeoClock::time_point::max() - now).count();
  std::uint64_t wait = ttl_seconds ? *ttl_seconds : 60;
  if (wait >= std::uint64_t(room)) {
    gate.set_not_before(GeoClock::time_point::max());
    return;
  }
  gate.set_not_before(now + seconds(wait + 1));
}

}  // namespace tarnwick
