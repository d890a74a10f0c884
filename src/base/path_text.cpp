/*
 * Gives a path as UTF-8, unchanged where it is already valid and otherwise repaired by a round
 * trip through UTF-16.
 */
#include "base/path_text.h"

#include "base/utf.h"

namespace tarnwick {

std::string path_text(const std::filesystem::path& path) {
  const auto& native = path.native();
#ifdef _WIN32
  return utf16_to_utf8(std::u16string(native.begin(), native.end()));
#else
  if (is_valid_utf8(native)) return native;
  std::u16string units = utf8_to_utf16z(native);
  units.pop_back();  // the ending 0 unit
  return utf16_to_utf8(units);
#endif
}

}  // namespace tarnwick
