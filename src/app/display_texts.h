#pragma once
#include <cstdint>
#include <string>

#include "lookup/geo_info.h"
#include "monitor/monitor.h"

namespace tarnwick {

struct App;

// How long ago a time point was, in the UI language: "just now", "5 s ago", "3 min ago", "2 h ago".
std::string ago_text(TimePoint t, TimePoint now);
std::string ago_text(TimePoint t);

// The local time of day of a time point as "hh:mm:ss", derived from the clock base: a
// monotonic time point and the seconds of the local day at that moment.
std::string clock_text(TimePoint clock_base, std::uint32_t clock_base_seconds, TimePoint t);
std::string clock_text(const App& app, TimePoint t);

// City (else region) and country, joined by ", "; empty when all are empty.
std::string place_text(const GeoInfo& info);

}  // namespace tarnwick
