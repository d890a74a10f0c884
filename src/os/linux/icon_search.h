#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace tarnwick::os::xdg {

// Where the desktop keeps program entries and icons.
struct IconSearch {
  std::vector<std::filesystem::path> data_dirs;     // the user's data folder, then XDG_DATA_DIRS
  std::vector<std::filesystem::path> icon_dirs;     // ~/.icons, then <data folder>/icons
  std::vector<std::filesystem::path> pixmap_dirs;   // /usr/share/pixmaps
  std::vector<std::filesystem::path> program_dirs;  // PATH, for bare program names
  std::string theme;                                // the current icon theme; may be empty
};

// The folders of this session: HOME, XDG_DATA_HOME (or ~/.local/share), XDG_DATA_DIRS (or
// /usr/local/share:/usr/share), PATH, and the icon theme of the GTK or KDE settings.
IconSearch icon_search_from_environment();

}  // namespace tarnwick::os::xdg
