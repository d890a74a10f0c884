#pragma once
#include <cstddef>
#include <optional>
#include <string>

#include "app/cache_readers.h"
#include "gui/geometry.h"
#include "lookup/lookup_cache.h"
#include "monitor/monitor.h"

namespace tarnwick {

// The texts of the table's rows, in the UI language of the moment.
struct CellText {
  std::string text;
  gui::Color color;
  friend bool operator==(const CellText&, const CellText&) = default;
};

// The main text colour of a connection row: dark while open, grey once closed.
gui::Color connection_text_color(const Connection& conn);

// The first DNS-cache name ("  +n" for the others), else the reverse name, else a mark.
CellText connection_name_text(const HostNames& names, gui::Color main);
// "2 active · 5 destinations", with "· program exited" once the process has gone.
std::string group_counts_text(std::size_t open, std::size_t total, bool alive);
// The location column's text for every state but a found one's badge; `main` for a place.
CellText location_text(const GeoState& geo, gui::Color main);
// The organisation of a found location, else its access provider; empty for other states.
std::string provider_text(const GeoState& geo);
// "active", "active ×3", a state in words or by name while open; the age once closed.
CellText last_seen_text(const Connection& conn, TimePoint now);

// The row's name for its context menu: first DNS-cache name, else a known reverse name.
std::optional<std::string> menu_name(const HostNames& names);
// What a double click checks: the first DNS-cache name, else the address itself.
std::string double_click_target(const HostNames& names, const IpAddr& ip);

}  // namespace tarnwick
