#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <system_error>

#include "app/settings.h"

namespace tarnwick {

std::string settings_text(const Settings& settings) {
  nlohmann::ordered_json doc = nlohmann::ordered_json::object();
  if (settings.lang)
    doc["lang"] = *settings.lang == Lang::De ? "De" : "En";
  else
    doc["lang"] = nullptr;
  doc["show_lan"] = settings.show_lan;
  doc["show_closed"] = settings.show_closed;
  doc["geo_online"] = settings.geo_online;
  doc["recent_urls"] = nlohmann::ordered_json::array();
  for (const auto& url : settings.recent_urls) doc["recent_urls"].push_back(url);
  // Text that is not valid UTF-8 is written with U+FFFD rather than failing the save.
  return doc.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::string unique_temp_name() {
  // Instances share the folder; a shared temporary name would let two saves at once write
  // into one file and rename a mixture into place.
  static const std::uint64_t process_token = [] {
    std::random_device rd;
    return (std::uint64_t(rd()) << 32) ^ rd() ^
           std::uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
  }();
  static std::atomic<std::uint64_t> counter{0};
  char name[64];
  std::snprintf(name, sizeof name, "settings.%016llx.%llu.tmp",
                static_cast<unsigned long long>(process_token),
                static_cast<unsigned long long>(counter.fetch_add(1)));
  return name;
}

bool save_settings_in(const std::filesystem::path& folder, const Settings& settings) {
  return save_settings_in(folder, settings, unique_temp_name());
}

bool save_settings_in(const std::filesystem::path& folder, const Settings& settings,
                      const std::string& temp_name) {
  const std::string text = settings_text(settings);
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) return false;

  const auto file = folder / "settings.json";
  const auto temp = folder / temp_name;
  bool written;
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(text.data(), std::streamsize(text.size()));
    out.close();
    written = bool(out);
  }
  // The rename replaces the file in one step, so readers see the old or the new content.
  if (written) std::filesystem::rename(temp, file, ec);
  if (!written || ec) {
    std::filesystem::remove(temp, ec);
    return false;
  }
  return true;
}

void save_settings(const Settings& settings) {
  save_settings_in(settings_dir(), settings);
}

}  // namespace tarnwick
