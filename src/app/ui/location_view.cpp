#include "app/ui/location_view.h"

#include <charconv>
#include <variant>

#include "app/ui/small_widgets.h"
#include "base/ui_language.h"
#include "build_config.h"
#include "gui/glyphs.h"
#include "gui/palette.h"

namespace tarnwick {
namespace {

// Locale-independent, so the decimal point is always a dot.
std::string four_decimals(double v) {
  char buf[400];
  const auto end = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 4).ptr;
  return std::string(buf, end);
}

void grey_line(gui::Ui& ui, const std::string& text) {
  ui.label(gui::RichText(text).with_color(palette::grey_text));
}

}  // namespace

std::string coordinates_text(const GeoInfo& info) {
  return four_decimals(info.lat) + ", " + four_decimals(info.lon);
}

std::string map_url(const GeoInfo& info) {
  const std::string lat = four_decimals(info.lat);
  const std::string lon = four_decimals(info.lon);
  return std::string("https://") + build::map_host + "/?mlat=" + lat + "&mlon=" + lon + "#map=10/" +
         lat + "/" + lon;
}

void geo_section(gui::Ui& ui, const GeoState& state, std::string_view grid_id) {
  if (std::holds_alternative<geo_state::Pending>(state)) {
    ui.horizontal([](gui::Ui& row) { geo_pending_label(row); });
  } else if (const auto* found = std::get_if<geo_state::Found>(&state)) {
    ui.grid(gui::Id::from(grid_id), gui::GridOptions{{12, 5}},
            [&](gui::Ui& grid) { geo_rows(grid, found->info); });
  } else if (std::holds_alternative<geo_state::Local>(state)) {
    grey_line(ui, tr("Adresse im lokalen Netz – kein Standort im Internet.",
                     "Address in the local network – no internet location."));
  } else if (const auto* failed = std::get_if<geo_state::Failed>(&state)) {
    std::string text = tr("Standort nicht verfügbar", "Location not available");
    if (!failed->message.empty()) text += " (" + failed->message + ")";
    grey_line(ui, text);
  } else {
    grey_line(ui, tr("Standortabfrage ist ausgeschaltet (Menü).",
                     "Location lookup is turned off (menu)."));
  }
}

void geo_pending_label(gui::Ui& ui) {
  ui.spinner();
  grey_line(ui, tr("Standort wird nachgeschlagen …", "Looking up location …"));
}

void geo_rows(gui::Ui& ui, const GeoInfo& info) {
  const std::string country =
      info.country_code.empty() ? info.country : info.country + " (" + info.country_code + ")";
  grid_row(ui, tr("Land", "Country"), country, false);
  if (!info.region.empty()) grid_row(ui, "Region", info.region, false);
  if (!info.city.empty()) grid_row(ui, tr("Ort", "City"), info.city, false);
  if (!info.isp.empty()) grid_row(ui, tr("Anbieter (ISP)", "Provider (ISP)"), info.isp, true);
  if (!info.org.empty() && info.org != info.isp)
    grid_row(ui, tr("Organisation", "Organization"), info.org, true);
  if (!info.as.empty()) grid_row(ui, tr("Netz (AS)", "Network (AS)"), info.as, true);
  grid_row(ui, tr("Art", "Type"),
           info.hosting
               ? tr("Rechenzentrum / Hosting", "Data center / hosting")
               : tr("Zugangsnetz (Privat/Firma/Mobil)", "Access network (home/business/mobile)"),
           false);
  ui.label(gui::RichText(tr("Koordinaten", "Coordinates"))
               .with_font(gui::FontId::proportional(13))
               .with_color(palette::grey_text));
  ui.horizontal([&](gui::Ui& row) { map_link(row, info); });
  ui.end_row();
}

void map_link(gui::Ui& ui, const GeoInfo& info) {
  ui.label(gui::RichText(coordinates_text(info))
               .with_font(gui::FontId::proportional(13))
               .with_color(palette::dark_text));
  ui.hyperlink(icon_text(glyph::map_pin, tr("Karte", "Map"), palette::accent), map_url(info))
      .on_hover_text(gui::RichText(
          tr("In OpenStreetMap öffnen (ungefähre Lage)", "Open in OpenStreetMap (approximate)")));
}

}  // namespace tarnwick
