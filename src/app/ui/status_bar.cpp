#include "app/ui/status_bar.h"

#include <string>

#include "app/ui/small_widgets.h"
#include "base/ui_language.h"
#include "build_config.h"
#include "gui/glyphs.h"
#include "gui/palette.h"

namespace tarnwick {
namespace {

gui::RichText small_text(const std::string& text, gui::Color color) {
  return gui::RichText(text).with_font(gui::FontId::proportional(12)).with_color(color);
}

void location_switch(App& app, gui::Ui& ui) {
  const bool on = app.settings.geo_online;
  const std::string text =
      on ? std::string(tr("Standort:", "Location:")) + " " + build::geo_service_host
         : tr("Standortabfrage aus", "Location lookup off");
  const gui::Response r = ui.add(
      gui::Button(small_text(text, on ? palette::grey_text : palette::orange)).without_frame());
  r.on_hover_text(gui::RichText(tr("Klicken zum Ein-/Ausschalten", "Click to turn on/off")));
  if (r.clicked) switch_geo_online(app);
}

void admin_hint(gui::Ui& ui) {
  vertical_separator(ui);
  ui.add(gui::Label(small_text(tr("ohne Administratorrechte", "without admin rights"),
                               palette::grey_text)))
      .on_hover_text(gui::RichText(
          tr("DNS-Namen aus dem Cache sowie Pfad und Symbol von Diensten fehlen ggf. – Menü → Als "
             "Administrator neu starten",
             "DNS names from the cache and path/icon of services may be missing – menu → Restart "
             "as administrator")));
}

}  // namespace

void switch_geo_online(App& app) {
  const bool on = !app.settings.geo_online;
  app.settings.geo_online = on;
  if (app.lookups.geo_online) app.lookups.geo_online->store(on);
  if (on && app.lookups.cache) app.lookups.cache->retry_failed();
  for (const Connection& c : app.monitor.connections) app.lookups.request(c.remote_ip);
}

void status_panel(App& app, const StatusCounts& counts, gui::Ui& ui) {
  ui.right_to_left([&](gui::Ui& row) { status_bar(app, counts, row); });
}

void status_bar(App& app, const StatusCounts& counts, gui::Ui& ui) {
  location_switch(app, ui);
  if (!app.elevated) admin_hint(ui);
  // What is left of the row, from its left edge up to these items.
  ui.allocate_ui({0, 0}, gui::Layout::left_to_right(),
                 [&](gui::Ui& left) { status_texts(app.paused, counts, left); });
}

void status_texts(bool paused, const StatusCounts& counts, gui::Ui& ui) {
  if (paused) {
    ui.label(icon_text(glyph::pause, tr("Angehalten", "Paused"), palette::orange));
  } else {
    const gui::Rect dot = ui.allocate_space({10, 10});
    ui.painter().circle_filled(dot.center(), 4, palette::green);
  }
  const std::string sentence =
      std::to_string(counts.programs_online) + " " + tr("Programme online", "programs online") +
      " · " + std::to_string(counts.active_destinations) + " " +
      tr("aktive Ziele", "active destinations") + " · " + std::to_string(counts.seen_since_start) +
      " " + tr("gesehen seit", "seen since") + " " + counts.start_clock;
  ui.label(small_text(sentence, palette::dark_text));
}

}  // namespace tarnwick
