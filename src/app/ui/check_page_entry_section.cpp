/*
 * Draws one address of a check's report: a header line with family badge, address and place, then
 * a grid with reverse name, TTL and reachability, and last the location section. The entry is only
 * read. The one thing a user can trigger here, copying the address, is noted in the
 * CheckPageRequests instead of being done during the drawing.
 */
#include <string>
#include <variant>

#include "app/display_texts.h"
#include "app/ui/check_page.h"
#include "app/ui/check_texts.h"
#include "app/ui/location_view.h"
#include "app/ui/small_widgets.h"
#include "base/ui_language.h"
#include "gui/palette.h"

namespace tarnwick {

// `i` only feeds widget ids: entry 0 gets "check_entry_0" for its grid and "geo_check_0" for its
// location section. Entries drawn on the same page therefore need different values, or they would
// share ids.
void check_entry_section(gui::Ui& ui, const CheckEntry& entry, std::size_t i,
                         CheckPageRequests& requests) {
  ui.horizontal([&](gui::Ui& row) { check_entry_header(row, entry, requests); });
  ui.add_space(4);
  check_entry_grid(ui, entry, i);
  ui.add_space(4);
  geo_section(ui, entry.geo, "geo_check_" + std::to_string(i));
}

void check_entry_header(gui::Ui& ui, const CheckEntry& entry, CheckPageRequests& requests) {
  // The badge goes through the painter at fixed coordinates, so its 44 by 22 block is reserved
  // first to keep the address from being laid out over it.
  const gui::Rect family = ui.allocate_space({44, 22});
  paint_badge(ui.painter(), family.min.x, family.center().y, entry.ip.is_v4() ? "IPv4" : "IPv6",
              palette::light_blue, palette::accent);

  const std::string address = to_string(entry.ip);
  const gui::Response r = ui.add(gui::Label(gui::RichText(address)
                                                .with_font(gui::FontId::monospace(17))
                                                .with_color(palette::dark_text))
                                     .with_sense(gui::Sense::click_only()));
  r.on_hover_text(gui::RichText(tr("Klicken zum Kopieren", "Click to copy")))
      .on_hover_cursor(gui::CursorIcon::PointingHand);
  if (r.clicked) requests.copy = address;

  const auto* found = std::get_if<geo_state::Found>(&entry.geo);
  // Any other location state has no place to show, so the header ends after the address.
  if (!found) return;
  // A found location can lack a country code. Badge and reserved space are then both left out, and
  // the place text follows the address directly.
  if (!found->info.country_code.empty()) {
    const gui::Rect space = ui.allocate_space({36, 22});
    paint_badge(ui.painter(), space.min.x + 6, space.center().y, found->info.country_code,
                palette::badge_grey, palette::dark_text);
  }
  ui.label(gui::RichText(place_text(found->info)).with_color(palette::dark_text));
}

void check_entry_grid(gui::Ui& ui, const CheckEntry& entry, std::size_t i) {
  ui.grid(gui::Id::from("check_entry_" + std::to_string(i)), gui::GridOptions{{12, 5}},
          [&](gui::Ui& grid) {
            // The flag is true only for a real name, so the placeholders "…" and "– no record –"
            // are drawn with it off.
            grid_row(grid, tr("Rückwärts (PTR)", "Reverse (PTR)"), check_ptr_text(entry.ptr),
                     std::holds_alternative<ptr_state::Name>(entry.ptr));
            if (entry.ttl) grid_row(grid, "TTL", std::to_string(*entry.ttl) + " s", false);
            // Built cell by cell because the value brings its own colour and size from
            // check_reachable_text; end_row then closes the row.
            grid.label(gui::RichText(tr("Erreichbar", "Reachable"))
                           .with_font(gui::FontId::proportional(13))
                           .with_color(palette::grey_text));
            const ReachableText reach = check_reachable_text(entry.probe);
            grid.label(gui::RichText(reach.text)
                           .with_font(gui::FontId::proportional(reach.size))
                           .with_color(reach.color));
            grid.end_row();
          });
}

}  // namespace tarnwick
