#include "os/shell.h"

#include <windows.h>

#include "base/path_text.h"
#include "base/utf.h"
#include "winsys/explorer_command.h"

namespace tarnwick::os {

void open_file_location(const std::filesystem::path& file) {
  // No application name: Windows finds "explorer" the way it finds any bare program name.
  std::u16string command = utf8_to_utf16z(explorer_command_line(path_text(file)));
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, reinterpret_cast<wchar_t*>(command.data()), nullptr, nullptr, FALSE,
                      0, nullptr, nullptr, &startup, &process))
    return;
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
}

}  // namespace tarnwick::os
