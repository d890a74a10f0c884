#include <windows.h>

#include "base/utf.h"
#include "os/env.h"

namespace tarnwick::os {

bool env_exists(const char* name) {
  std::u16string wide_name = utf8_to_utf16z(name);
  SetLastError(ERROR_SUCCESS);
  // With no buffer the call returns the size the value needs, at least 1 for its ending 0.
  DWORD needed =
      GetEnvironmentVariableW(reinterpret_cast<const wchar_t*>(wide_name.c_str()), nullptr, 0);
  return needed != 0 || GetLastError() != ERROR_ENVVAR_NOT_FOUND;
}

}  // namespace tarnwick::os
