#pragma once
#include <filesystem>
#include <string_view>

#include "base/utf.h"

namespace tarnwick::os {

// A path from UTF-8 text; std::filesystem::path would read a narrow string in the ANSI code page.
inline std::filesystem::path path_from_utf8(std::string_view text) {
  std::u16string units = utf8_to_utf16z(text);
  units.pop_back();  // the ending 0 unit
  return std::filesystem::path(std::wstring(units.begin(), units.end()));
}

}  // namespace tarnwick::os
