#pragma once
#include <filesystem>
#include <optional>

namespace tarnwick::os {

// TokenIsElevated of the process token; nothing when the token cannot be opened or queried.
std::optional<bool> token_elevation();

// ShellExecuteW(no window, "runas", file, "--elevated", no folder, SW_SHOWNORMAL): true when
// the result is above 32.
bool shell_execute_runas(const std::filesystem::path& file);

// The own executable's path (GetModuleFileNameW); nothing when it cannot be had.
std::optional<std::filesystem::path> own_executable();

}  // namespace tarnwick::os
