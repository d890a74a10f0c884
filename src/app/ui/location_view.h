#pragma once
#include <string>
#include <string_view>

#include "gui/ui.h"
#include "lookup/geo_info.h"
#include "lookup/lookup_cache.h"

namespace tarnwick {

// What is known about where one server is: a grid of place, provider and coordinates, or one
// line that says why there is none. `grid_id` keeps the grid's column widths apart per place.
void geo_section(gui::Ui& ui, const GeoState& state, std::string_view grid_id);
// The rows of a found location, inside a two-column grid.
void geo_rows(gui::Ui& ui, const GeoInfo& info);
// The spinner and the waiting line.
void geo_pending_label(gui::Ui& ui);
// The coordinates and the link to the web map.
void map_link(gui::Ui& ui, const GeoInfo& info);

// "48.1372, 11.5761": both coordinates to four decimals.
std::string coordinates_text(const GeoInfo& info);
// The web map at zoom 10 with a marker on the location.
std::string map_url(const GeoInfo& info);

}  // namespace tarnwick
