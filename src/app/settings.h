#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnwick {

// The chosen UI language; no value means the language of the system.
enum class Lang : std::uint8_t { De, En };

// The persisted settings; the field order is the key order of the file.
struct Settings {
  std::optional<Lang> lang;
  bool show_lan = false;
  bool show_closed = true;
  bool geo_online = true;
  std::vector<std::string> recent_urls;  // newest first

  friend bool operator==(const Settings&, const Settings&) = default;
};

// The folder "Tarnwick" under the roaming application-data folder, or under the temporary
// folder when that is unknown. Never fails.
std::filesystem::path settings_dir();

// Reads "settings.json" from settings_dir(); any fault gives the defaults.
Settings load_settings();
// Writes "settings.json" into settings_dir() through a temporary "settings.*.tmp" file of its
// own, renamed into place; failures are swallowed.
void save_settings(const Settings& settings);

// A settings file above this size is taken for something else: the defaults apply and the file
// is left alone. Fifteen addresses of the longest kind fill a few tens of kilobytes.
inline constexpr std::size_t settings_size_limit = 1 << 20;

// The pieces behind the two, with the file or folder given.
Settings parse_settings(std::string_view bytes);
Settings load_settings_from(const std::filesystem::path& file);
std::string settings_text(const Settings& settings);
// False when the folder, the temporary file or the rename failed.
// The temporary file's name is unique to the call, so that saves of several instances at once
// cannot mix their bytes.
bool save_settings_in(const std::filesystem::path& folder, const Settings& settings);
bool save_settings_in(const std::filesystem::path& folder, const Settings& settings,
                      const std::string& temp_name);

}  // namespace tarnwick
