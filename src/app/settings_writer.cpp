/*
 * Turns the settings into indented JSON text and hands it to an atomic write of "settings.json".
 * Both overloads of save_settings_in() share settings_text() and pass on the write's result, which
 * save_settings() drops.
 */
#include <nlohmann/json.hpp>

#include "app/settings.h"
#include "base/file_io.h"

namespace tarnwick {

std::string settings_text(const Settings& settings) {
  // The ordered type keeps keys in insertion order, where plain json would sort them, so the
  // assignments below fix the order in the file.
  nlohmann::ordered_json doc = nlohmann::ordered_json::object();
  if (settings.lang)
    doc["lang"] = *settings.lang == Lang::De ? "De" : "En";
  else
    doc["lang"] = nullptr;
  doc["show_lan"] = settings.show_lan;
  doc["show_closed"] = settings.show_closed;
  doc["geo_online"] = settings.geo_online;
  // Set before the loop so that an empty list still appears as [].
  doc["recent_urls"] = nlohmann::ordered_json::array();
  for (const auto& url : settings.recent_urls) doc["recent_urls"].push_back(url);
  // Text that is not valid UTF-8 is written with U+FFFD rather than failing the save.
  return doc.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

bool save_settings_in(const std::filesystem::path& folder, const Settings& settings) {
  return write_file_atomically(folder / "settings.json", settings_text(settings));
}

bool save_settings_in(const std::filesystem::path& folder, const Settings& settings,
                      const std::string& temp_name) {
  return write_file_atomically(folder / "settings.json", settings_text(settings), temp_name);
}

void save_settings(const Settings& settings) {
  save_settings_in(settings_dir(), settings);
}

}  // namespace tarnwick
