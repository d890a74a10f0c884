#include "os/linux/program_icon.h"

#include <stb/stb_image.h>

#include <memory>
#include <string>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;

namespace tarnwick::os::xdg {

namespace {

constexpr int kWantedPixels = 32;

// Icon names carry no extension, but some entries write one anyway.
std::string without_image_extension(std::string name) {
  for (const char* ext : {".png", ".svg", ".xpm"}) {
    const std::string e(ext);
    if (name.size() > e.size() && name.compare(name.size() - e.size(), e.size(), e) == 0) {
      name.resize(name.size() - e.size());
      break;
    }
  }
  return name;
}

bool is_file(const fs::path& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

}  // namespace

IconLocator::IconLocator(IconSearch search) : search_(std::move(search)) {
  index_ = DesktopIndex::scan(search_.data_dirs, search_.program_dirs);
  if (!search_.theme.empty() && search_.theme != "hicolor") {
    if (auto theme = load_icon_theme(search_.theme, search_.icon_dirs)) {
      themes_.push_back(std::move(*theme));
    }
  }
  if (auto hicolor = load_icon_theme("hicolor", search_.icon_dirs)) {
    themes_.push_back(std::move(*hicolor));
  }
}

std::optional<fs::path> IconLocator::icon_file(const fs::path& image) const {
  const auto icon = index_.icon_for(image);
  if (!icon) return std::nullopt;
  const fs::path as_path(*icon);
  if (as_path.is_absolute()) return is_file(as_path) ? std::optional(as_path) : std::nullopt;
  if (icon->find('/') != std::string::npos) return std::nullopt;  // neither a name nor a path
  const std::string name = without_image_extension(*icon);
  for (const auto& theme : themes_) {
    if (auto found = find_theme_png(theme, name, search_.icon_dirs, kWantedPixels)) return found;
  }
  for (const auto& dir : search_.pixmap_dirs) {
    if (fs::path file = dir / (name + ".png"); is_file(file)) return file;
  }
  return std::nullopt;
}

std::optional<ShellIcon> decode_icon_file(const fs::path& file) {
  if (!is_file(file)) return std::nullopt;
  int width = 0, height = 0, channels = 0;
  std::unique_ptr<stbi_uc, void (*)(void*)> pixels(
      stbi_load(file.c_str(), &width, &height, &channels, 4), stbi_image_free);
  if (!pixels || width <= 0 || height <= 0) return std::nullopt;
  ShellIcon icon;
  icon.width = static_cast<std::uint32_t>(width);
  icon.height = static_cast<std::uint32_t>(height);
  const std::size_t bytes = std::size_t{icon.width} * icon.height * 4;
  icon.bgra.assign(pixels.get(), pixels.get() + bytes);
  for (std::size_t i = 0; i < bytes; i += 4) std::swap(icon.bgra[i], icon.bgra[i + 2]);
  return icon;
}

std::optional<ShellIcon> load_program_icon(const fs::path& image, const IconLocator& locator) {
  const auto file = locator.icon_file(image);
  return file ? decode_icon_file(*file) : std::nullopt;
}

}  // namespace tarnwick::os::xdg

namespace tarnwick::os {

std::optional<ShellIcon> program_icon(const fs::path& file) {
  // Scanned once per process: the worker asks for every new program path.
  static const xdg::IconLocator locator(xdg::icon_search_from_environment());
  return xdg::load_program_icon(file, locator);
}

}  // namespace tarnwick::os
