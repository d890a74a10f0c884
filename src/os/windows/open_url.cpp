/*
 * Hands a URL to the shell, which opens it with the registered program; empty text is ignored and
 * failures go unreported.
 */
#include "os/open_url.h"

#include <windows.h>

#include <shellapi.h>

#include "base/utf.h"

namespace tarnwick::os {

void open_url(const std::string& url) {
  if (url.empty()) return;
  const std::u16string wide = utf8_to_utf16z(url);
  ShellExecuteW(nullptr, L"open", reinterpret_cast<const wchar_t*>(wide.c_str()), nullptr, nullptr,
                SW_SHOWNORMAL);
}

}  // namespace tarnwick::os
