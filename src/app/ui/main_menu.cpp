#include "app/ui/main_menu.h"

#include <string>

#include "app/ui/small_widgets.h"
#include "base/ui_language.h"
#include "build_config.h"
#include "gui/glyphs.h"
#include "gui/palette.h"

namespace tarnwick {
namespace {

// An action entry; a click first asks to close the menu, then the caller acts.
bool action_entry(gui::Ui& ui, std::string_view glyph, const char* label) {
  const gui::Response r = ui.button(icon_text(glyph, label, palette::dark_text));
  if (r.clicked) ui.close_menu();
  return r.clicked;
}

bool admin_entry(gui::Ui& ui) {
  const gui::Response r = ui.button(
      icon_text(glyph::admin, tr("Als Administrator neu starten", "Restart as administrator"),
                palette::dark_text));
  r.on_hover_text(gui::RichText(
      tr("Zeigt auch die DNS-Namen aus dem Windows-DNS-Cache (neuere Windows-Versionen geben ihn "
         "nur mit Administratorrechten frei) sowie Pfad und Symbol von Diensten",
         "Also shows DNS names from the Windows DNS cache (newer Windows versions only expose "
         "it to administrators) and path and icon of services")));
  if (r.clicked) ui.close_menu();
  return r.clicked;
}

void online_lookup_entry(App& app, gui::Ui& ui) {
  const std::string host = build::geo_service_host;
  bool on = app.settings.geo_online;
  const gui::Response r = ui.checkbox(
      on, tr("Standort online nachschlagen (", "Look up location online (") + host + ")");
  r.on_hover_text(gui::RichText(ui_is_english()
                                    ? "The remote IP addresses are sent to " + host +
                                          " to determine country, city and provider."
                                    : "Die IP-Adressen der Gegenstellen werden an " + host +
                                          " gesendet, um Land, Ort und Anbieter zu ermitteln."));
  if (r.changed) set_online_lookup(app, on);
}

}  // namespace

void main_menu(App& app, gui::Ui& ui) {
  if (action_entry(ui, glyph::globe, tr("Verbindungen", "Connections")))
    app.page = Page::Connections;
  if (action_entry(ui, glyph::search, tr("Adresse prüfen …", "Check address …"))) {
    app.page = Page::Check;
    app.focus_check_input = true;
  }
  ui.separator();
  ui.checkbox(app.settings.show_closed,
              tr("Beendete Verbindungen zeigen", "Show closed connections"));
  ui.checkbox(app.settings.show_lan,
              tr("Verbindungen ins lokale Netz zeigen", "Show local network connections"));
  online_lookup_entry(app, ui);
  if (action_entry(ui, glyph::refresh,
                   tr("Fehlgeschlagene Standorte erneut abfragen", "Retry failed locations")))
    retry_failed_locations(app);
  if (action_entry(ui, glyph::remove,
                   tr("Beendete Verbindungen entfernen", "Remove closed connections")))
    app.remove_closed();
  ui.separator();
  if (!app.elevated && admin_entry(ui)) app.menu_services.restart_as_administrator();
  ui.submenu(icon_text(glyph::language, tr("Sprache", "Language"), palette::dark_text),
             [&](gui::Ui& sub) { language_menu(app, sub); });
  if (action_entry(ui, glyph::info, tr("Über Tarnwick", "About Tarnwick"))) app.help_open = true;
}

}  // namespace tarnwick
