// What the main menu and the language menu do to the settings and the lookup results.
#include "app/ui/main_menu.h"
#include "base/ui_language.h"

namespace tarnwick {
namespace {

// Every remote address of the list, in list order; each request takes the cache lock itself.
void request_every_address(App& app) {
  for (const Connection& c : app.monitor.connections) app.lookups.request(c.remote_ip);
}

constexpr std::uint16_t primary_language_german = 7;

}  // namespace

void set_online_lookup(App& app, bool on) {
  app.settings.geo_online = on;
  // Before the requests, which read the switch.
  if (app.lookups.geo_online) app.lookups.geo_online->store(on);
  if (on && app.lookups.cache) app.lookups.cache->retry_failed();
  request_every_address(app);
}

void retry_failed_locations(App& app) {
  if (app.lookups.cache) app.lookups.cache->retry_failed();
  request_every_address(app);
}

void apply_language(App& app, std::optional<Lang> choice) {
  UiLanguage language = UiLanguage::En;
  if (choice) {
    language = *choice == Lang::En ? UiLanguage::En : UiLanguage::De;
  } else if ((app.menu_services.system_language_id() & 0x3ff) == primary_language_german) {
    language = UiLanguage::De;
  }
  set_ui_language(language);
  app.settings.lang = choice;
  // The service answers in the language of the request, so the answers are fetched again.
  if (app.lookups.cache) app.lookups.cache->forget_answered_locations();
  request_every_address(app);
}

}  // namespace tarnwick
