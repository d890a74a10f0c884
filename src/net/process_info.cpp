/*
 * Turns the raw snapshot and image-name calls into UTF-8 names and filesystem paths. Either raw
 * call can be replaced through a parameter, and its failure gives nullopt, which a caller can tell
 * from an empty result.
 */
#include "net/process_info.h"

#include <algorithm>

#include "base/utf.h"
#include "os/process.h"

namespace tarnwick {

namespace {

constexpr std::uint32_t image_path_units = 1024;

}  // namespace

std::optional<ProcessNames> process_names(const ProcessSnapshotFn& snapshot) {
  auto entries = snapshot();
  if (!entries) return std::nullopt;
  ProcessNames names;
  for (const auto& e : *entries) {
    // The name ends at the first NUL, or fills the whole field when there is none.
    auto end = std::find(e.exe_file.begin(), e.exe_file.end(), u'\0');
    std::u16string_view name(e.exe_file.data(), std::size_t(end - e.exe_file.begin()));
    // If an id is listed twice, the later name wins.
    names.insert_or_assign(e.pid, utf16_to_utf8(name));
  }
  return names;
}

std::optional<std::filesystem::path> process_image_path(std::uint32_t pid,
                                                        const ImageNameFn& query) {
  std::vector<char16_t> buffer(image_path_units, 0);
  // Goes in as the buffer's capacity and comes back as the length of the path.
  std::uint32_t size = image_path_units;
  if (!query(pid, buffer.data(), &size)) return std::nullopt;
  // Keeps the view inside the buffer whatever length was reported.
  size = std::min(size, image_path_units);
  std::string text = utf16_to_utf8(std::u16string_view(buffer.data(), size));
  // From UTF-8 explicitly, so that Windows does not read it in the ANSI code page.
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

}  // namespace tarnwick
