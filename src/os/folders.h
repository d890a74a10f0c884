#pragma once
#include <filesystem>
#include <optional>
#include <string_view>

namespace tarnwick::os {

// The user's roaming application-data folder (APPDATA; on Linux $XDG_CONFIG_HOME, else
// ~/.config), when it is known and valid Unicode text.
std::optional<std::filesystem::path> roaming_data_dir();
// The user's local application-data folder (LOCALAPPDATA; on Linux $XDG_DATA_HOME, else
// ~/.local/share), when it is known and valid Unicode text.
std::optional<std::filesystem::path> local_data_dir();
// The system's folder for temporary files; never fails.
std::filesystem::path temp_dir();

// Lower-case piece of an image path that marks a program inside a user's home folder
// ("\users\" on Windows, "/home/" on Linux).
std::string_view home_folder_marker();

}  // namespace tarnwick::os
