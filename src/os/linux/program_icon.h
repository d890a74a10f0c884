#pragma once
#include <filesystem>
#include <optional>
#include <vector>

#include "os/icon.h"
#include "os/linux/desktop_entries.h"
#include "os/linux/icon_search.h"
#include "os/linux/icon_theme.h"

namespace tarnwick::os::xdg {

// Finds the icon file the desktop shows for a program. Built once: it reads every desktop
// entry and the index of the current theme and of hicolor.
class IconLocator {
 public:
  explicit IconLocator(IconSearch search);

  // The icon of the image's desktop entry: an absolute Icon path as it is, else the PNG nearest
  // to 32 px in the current theme, then in hicolor, then a PNG in the pixmap folders.
  std::optional<std::filesystem::path> icon_file(const std::filesystem::path& image) const;

 private:
  IconSearch search_;
  DesktopIndex index_;
  std::vector<IconTheme> themes_;
};

// The picture in the file (PNG and the other formats stb reads), as shell pixels.
std::optional<ShellIcon> decode_icon_file(const std::filesystem::path& file);

// The program's icon, decoded; nothing when no entry, no icon file or no readable picture.
std::optional<ShellIcon> load_program_icon(const std::filesystem::path& image,
                                           const IconLocator& locator);

}  // namespace tarnwick::os::xdg
