/*
 * Gathers the folder lists and the theme name that an icon lookup works from, out of environment
 * variables and desktop settings files. Data folders come first, because the icon folders are
 * derived from them; the config folders are then used only to find the theme. List order is search
 * order, so the user's own folders stand before the system ones. A missing variable gives an empty
 * string, which leads to a fallback or an empty list rather than an error.
 */
#include "os/linux/icon_search.h"

#include <string_view>

#include "base/file_io.h"
#include "os/env.h"
#include "os/folders.h"
#include "os/linux/key_file.h"

namespace fs = std::filesystem;

namespace tarnwick::os::xdg {

namespace {

std::string env(const char* name) {
  return os::env_var(name).value_or(std::string());
}

// The absolute folders of a colon-separated list; relative ones are ignored, as the base
// directory rules ask.
std::vector<fs::path> folder_list(std::string_view list) {
  std::vector<fs::path> out;
  // Each turn cuts off one item, and the last one has no colon: "/a:b::/c" gives /a and /c, since
  // "b" and the empty item are not absolute.
  while (!list.empty()) {
    const auto colon = list.find(':');
    const fs::path item(list.substr(0, colon));
    list.remove_prefix(colon == std::string_view::npos ? list.size() : colon + 1);
    if (item.is_absolute()) out.push_back(item);
  }
  return out;
}

// The first GTK file that names a theme wins, the user's before the system's; a file that is
// unreadable or lacks the key just passes the turn on. KDE's setting is asked last.
std::string current_theme(const fs::path& config_home, const std::vector<fs::path>& config_dirs) {
  std::vector<fs::path> gtk_files;
  if (!config_home.empty()) gtk_files.push_back(config_home / "gtk-3.0" / "settings.ini");
  for (const auto& dir : config_dirs) gtk_files.push_back(dir / "gtk-3.0" / "settings.ini");
  gtk_files.emplace_back("/etc/gtk-3.0/settings.ini");
  for (const auto& file : gtk_files) {
    if (const auto text = read_whole_file(file, key_file_size_limit)) {
      auto name = key_value(parse_key_file(*text), "Settings", "gtk-icon-theme-name");
      if (!name.empty()) return name;
    }
  }
  if (config_home.empty()) return {};
  const auto kde = read_whole_file(config_home / "kdeglobals", key_file_size_limit);
  return kde ? key_value(parse_key_file(*kde), "Icons", "Theme") : std::string();
}

}  // namespace

IconSearch icon_search_from_environment() {
  fs::path home(env("HOME"));
  if (!home.is_absolute()) home.clear();
  IconSearch search;
  if (auto data_home = local_data_dir()) search.data_dirs.push_back(*data_home);
  auto data_dirs = folder_list(env("XDG_DATA_DIRS"));
  // Also taken when the variable is set but holds no absolute folder.
  if (data_dirs.empty()) data_dirs = {"/usr/local/share", "/usr/share"};
  search.data_dirs.insert(search.data_dirs.end(), data_dirs.begin(), data_dirs.end());

  if (!home.empty()) search.icon_dirs.push_back(home / ".icons");
  for (const auto& dir : search.data_dirs) search.icon_dirs.push_back(dir / "icons");
  search.pixmap_dirs = {"/usr/share/pixmaps"};
  search.program_dirs = folder_list(env("PATH"));

  const fs::path config_home = roaming_data_dir().value_or(fs::path());
  auto config_dirs = folder_list(env("XDG_CONFIG_DIRS"));
  if (config_dirs.empty()) config_dirs = {"/etc/xdg"};
  search.theme = current_theme(config_home, config_dirs);
  return search;
}

}  // namespace tarnwick::os::xdg
