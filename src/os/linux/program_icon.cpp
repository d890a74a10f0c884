#include "os/linux/program_icon.h"
#include "base/file_io.h"

#include <stb/stb_image.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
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

// Icons are small pictures; a file beyond these is something else and gives no icon, before
// any buffer is sized from its header.
constexpr std::uintmax_t kMaxIconFileBytes = 1 << 20;
constexpr std::uint32_t kMaxIconSide = 512;

std::uint32_t big_endian_at(std::string_view bytes, std::size_t at) {
  return std::uint32_t(std::uint8_t(bytes[at])) << 24 |
         std::uint32_t(std::uint8_t(bytes[at + 1])) << 16 |
         std::uint32_t(std::uint8_t(bytes[at + 2])) << 8 |
         std::uint32_t(std::uint8_t(bytes[at + 3]));
}

struct PngHeader {
  std::uint32_t width = 0, height = 0;
};

// The size a PNG declares: its signature, then the IHDR chunk. Only PNG is taken, whatever the
// file is called; the icon search offers nothing else.
std::optional<PngHeader> png_header(std::string_view bytes) {
  constexpr std::string_view signature("\x89PNG\r\n\x1a\n", 8);
  if (bytes.size() < 33 || bytes.substr(0, 8) != signature) return std::nullopt;
  if (big_endian_at(bytes, 8) != 13 || bytes.substr(12, 4) != "IHDR") return std::nullopt;
  PngHeader h{big_endian_at(bytes, 16), big_endian_at(bytes, 20)};
  if (h.width == 0 || h.height == 0) return std::nullopt;
  return h;
}

// True when the compressed pixel data inflates to at most `limit` bytes: a small picture whose
// data would inflate without end (a "zip bomb") is refused before the decoder grows a buffer.
bool inflates_within(std::string_view bytes, std::size_t limit) {
  std::string data;
  for (std::size_t at = 8; at + 12 <= bytes.size();) {
    const std::uint32_t length = big_endian_at(bytes, at);
    if (length > bytes.size() - at - 12) return false;
    const std::string_view type = bytes.substr(at + 4, 4);
    if (type == "IDAT") data.append(bytes.substr(at + 8, length));
    if (type == "IEND") break;
    at += 12 + std::size_t(length);
  }
  std::string out(limit, '\0');
  return stbi_zlib_decode_buffer(out.data(), int(out.size()), data.data(), int(data.size())) >= 0;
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
  const auto content = read_whole_file(file, kMaxIconFileBytes);
  if (!content) return std::nullopt;
  const auto header = png_header(*content);
  if (!header || header->width > kMaxIconSide || header->height > kMaxIconSide) return std::nullopt;
  // At most 16-bit RGBA per pixel, and filter bytes per row (twice that for interlaced ones).
  const std::size_t raw_limit = std::size_t{header->height} * (2 + std::size_t{header->width} * 8);
  if (!inflates_within(*content, raw_limit)) return std::nullopt;
  int width = 0, height = 0, channels = 0;
  std::unique_ptr<stbi_uc, void (*)(void*)> pixels(
      stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(content->data()), int(content->size()),
                            &width, &height, &channels, 4),
      stbi_image_free);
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
