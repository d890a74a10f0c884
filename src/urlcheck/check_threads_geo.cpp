#include "urlcheck/check_threads.h"

namespace tarnwick {

namespace {

GeoState location_of(const IpAddr& ip, const GeoBatch& batch) {
  if (const auto* error = std::get_if<std::string>(&batch)) return geo_state::Failed{*error};
  for (const GeoResult& r : std::get<std::vector<GeoResult>>(batch)) {
    if (r.ip != ip) continue;
    // Unlike the worker, the check shows the service's "private range" as it is.
    if (const auto* info = std::get_if<GeoInfo>(&r.outcome)) return geo_state::Found{*info};
    return geo_state::Failed{std::get<std::string>(r.outcome)};
  }
  return geo_state::Failed{};
}

}  // namespace

void check_geo_thread(std::vector<IpAddr> addresses, CheckHandle state, gui::Context gui,
                      std::string query, bool german, const CheckCalls& calls) {
  const GeoBatch batch = calls.geo_lookup_batch(addresses, german);
  {
    std::lock_guard lock(state->mutex);
    if (state->state.query != query) return;
    // Public entries beyond those sent are still Pending and find no result.
    for (CheckEntry& e : state->state.entries)
      if (std::holds_alternative<geo_state::Pending>(e.geo)) e.geo = location_of(e.ip, batch);
  }
  gui.request_repaint();
}

}  // namespace tarnwick
