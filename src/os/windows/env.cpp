#include "os/env.h"

#include <windows.h>

#include "base/utf.h"

namespace tarnwick::os {

namespace {

bool has_unpaired_surrogate(std::u16string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    char16_t u = text[i];
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      ++i;
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      return true;
    }
  }
  return false;
}

}  // namespace

std::optional<std::string> env_var(const char* name) {
  std::u16string wide_name = utf8_to_utf16z(name);
  auto* n = reinterpret_cast<const wchar_t*>(wide_name.c_str());
  std::u16string value(64, u'\0');
  for (;;) {
    SetLastError(ERROR_SUCCESS);
    DWORD length =
        GetEnvironmentVariableW(n, reinterpret_cast<wchar_t*>(value.data()), DWORD(value.size()));
    if (length == 0) {
      // Zero is also the length of a variable that exists and is empty.
      if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
      return std::string();
    }
    if (length < value.size()) {
      value.resize(length);
      break;
    }
    value.assign(length, u'\0');  // the size asked for includes the ending 0 unit
  }
  if (has_unpaired_surrogate(value)) return std::nullopt;
  return utf16_to_utf8(value);
}

}  // namespace tarnwick::os
