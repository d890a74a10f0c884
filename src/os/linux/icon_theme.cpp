/*
 * Reads a theme's index into a list of sized folders, then picks from that list the PNG nearest to
 * a wanted pixel size. The index comes from a single icon folder, but the pictures are looked for
 * under every icon folder, so a theme may be spread over several of them. Folders whose size or
 * scale cannot be used are dropped while loading, so the search can rely on positive numbers.
 */
#include "os/linux/icon_theme.h"

#include <charconv>
#include <cstdlib>
#include <system_error>

#include "base/file_io.h"
#include "os/linux/key_file.h"

namespace fs = std::filesystem;

namespace tarnwick::os::xdg {

namespace {

// The whole text must be a number: "32" passes, while "32px", "+32", "0", an empty text and a
// value too large for int give nothing.
std::optional<int> positive_number(const std::string& text) {
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value <= 0) return std::nullopt;
  return value;
}

// Each item of the comma-separated list is also the name of the index group that holds its Size
// and Scale. An item without a usable Size is left out.
void add_dirs(const KeyFile& index, const std::string& list, IconTheme& theme) {
  std::string_view rest = list;
  while (!rest.empty()) {
    const auto comma = rest.find(',');
    std::string_view item = rest.substr(0, comma);
    rest.remove_prefix(comma == std::string_view::npos ? rest.size() : comma + 1);
    while (!item.empty() && item.front() == ' ') item.remove_prefix(1);
    while (!item.empty() && item.back() == ' ') item.remove_suffix(1);
    if (item.empty()) continue;
    const std::string path(item);
    const auto size = positive_number(key_value(index, path, "Size"));
    if (!size) continue;
    const auto scale_text = key_value(index, path, "Scale");
    // A missing Scale means 1, but one that is present and malformed drops the folder.
    const auto scale = scale_text.empty() ? std::optional<int>(1) : positive_number(scale_text);
    if (!scale) continue;
    theme.dirs.push_back({path, *size, *scale});
  }
}

}  // namespace

std::optional<IconTheme> load_icon_theme(const std::string& name,
                                         const std::vector<fs::path>& icon_dirs) {
  // The name becomes one path component below each icon folder, so anything that would lead
  // elsewhere is refused.
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) {
    return std::nullopt;
  }
  for (const auto& base : icon_dirs) {
    const auto text = read_whole_file(base / name / "index.theme", key_file_size_limit);
    if (!text) continue;
    const KeyFile index = parse_key_file(*text);
    IconTheme theme{name, {}};
    add_dirs(index, key_value(index, "Icon Theme", "Directories"), theme);
    add_dirs(index, key_value(index, "Icon Theme", "ScaledDirectories"), theme);
    return theme;
  }
  return std::nullopt;
}

std::optional<fs::path> find_theme_png(const IconTheme& theme, std::string_view icon,
                                       const std::vector<fs::path>& icon_dirs, int wanted) {
  const std::string file = std::string(icon) + ".png";
  std::optional<fs::path> best;
  long long best_pixels = 0;
  for (const auto& dir : theme.dirs) {
    // Widened before multiplying, because the product of two ints read from a file may not fit an
    // int.
    const long long pixels = static_cast<long long>(dir.size) * dir.scale;
    if (best) {
      const long long distance = std::llabs(pixels - wanted);
      const long long best_distance = std::llabs(best_pixels - wanted);
      // With 32 wanted, 24 and 40 are both 8 away and 40 wins in either order; a second folder of
      // equal pixel size never replaces the first. Skipping here also saves the file checks below.
      if (distance > best_distance || (distance == best_distance && pixels <= best_pixels)) {
        continue;
      }
    }
    for (const auto& base : icon_dirs) {
      fs::path candidate = base / theme.name / dir.path / file;
      std::error_code ec;
      if (fs::is_regular_file(candidate, ec)) {
        best = std::move(candidate);
        best_pixels = pixels;
        // Earlier icon folders take precedence for the same theme folder.
        break;
      }
    }
  }
  return best;
}

}  // namespace tarnwick::os::xdg
