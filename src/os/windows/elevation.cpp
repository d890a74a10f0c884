/*
 * Tells whether the process runs elevated and can start the same executable again with a request
 * for elevation. restart_elevated joins own_executable and shell_execute_runas; nothing here ends
 * the current process, so both run until the caller exits.
 */
#include "os/windows/elevation.h"

#include <windows.h>

#include <shellapi.h>

#include <cstdint>
#include <string>

#include "os/system.h"

namespace tarnwick::os {

static_assert(sizeof(TOKEN_ELEVATION) == 4);

std::optional<bool> token_elevation() {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return std::nullopt;
  TOKEN_ELEVATION elevation{};
  DWORD size = 0;
  const BOOL ok = GetTokenInformation(token, TokenElevation, &elevation, sizeof elevation, &size);
  CloseHandle(token);
  if (!ok) return std::nullopt;
  return elevation.TokenIsElevated != 0;
}

bool is_elevated() {
  // A token that cannot be read counts as not elevated.
  return token_elevation().value_or(false);
}

bool shell_execute_runas(const std::filesystem::path& file) {
  HINSTANCE result =
      ShellExecuteW(nullptr, L"runas", file.c_str(), L"--elevated", nullptr, SW_SHOWNORMAL);
  // The result is a status number in the shape of a handle, so it is compared as an integer.
  return reinterpret_cast<std::intptr_t>(result) > 32;
}

std::optional<std::filesystem::path> own_executable() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    DWORD length = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
    if (length == 0) return std::nullopt;
    // A full buffer means the path was cut; try again with more room.
    if (length < path.size()) {
      path.resize(length);
      return std::filesystem::path(path);
    }
    // The size doubles from 260 to 520 and so on; the last attempt has 33280 units.
    if (path.size() >= 32768) return std::nullopt;
    path.resize(path.size() * 2);
  }
}

bool restart_elevated() {
  auto exe = own_executable();
  return exe && shell_execute_runas(*exe);
}

}  // namespace tarnwick::os
