#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnwick::os::xdg {

// One icon folder of a theme, as its index.theme lists it.
struct ThemeDir {
  std::string path;  // relative to the theme folder, for example "32x32/apps"
  int size = 0;
  int scale = 1;
};

struct IconTheme {
  std::string name;
  std::vector<ThemeDir> dirs;
};

// The theme's folders from the first <icon dir>/<name>/index.theme; nothing without one.
std::optional<IconTheme> load_icon_theme(const std::string& name,
                                         const std::vector<std::filesystem::path>& icon_dirs);

// The theme's PNG of the icon whose pixel size (size × scale) is nearest to `wanted`; on a tie
// the larger one, since shrinking looks better than enlarging.
std::optional<std::filesystem::path> find_theme_png(
    const IconTheme& theme, std::string_view icon,
    const std::vector<std::filesystem::path>& icon_dirs, int wanted);

}  // namespace tarnwick::os::xdg
