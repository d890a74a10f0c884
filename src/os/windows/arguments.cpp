/*
 * Splits the system's UTF-16 command line again and returns the arguments as UTF-8, so characters
 * outside the ANSI code page survive; the narrow argc and argv are ignored.
 */
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include "base/utf.h"
#include "os/arguments.h"

namespace tarnwick::os {

std::vector<std::string> command_line(int argc, char** argv) {
  (void)argc;
  (void)argv;
  std::vector<std::string> arguments;
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!wide) return arguments;
  for (int i = 0; i < count; ++i)
    arguments.push_back(utf16_to_utf8(reinterpret_cast<const char16_t*>(wide[i])));
  LocalFree(wide);
  return arguments;
}

}  // namespace tarnwick::os
