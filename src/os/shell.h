#pragma once
#include <filesystem>

namespace tarnwick::os {

// Shows the file selected in the desktop's file manager. Windows: "explorer" with the one
// argument "/select,<path>", process and thread handles closed at once. Linux: the file
// manager's FileManager1.ShowItems call over D-Bus, else the folder opened by xdg-open.
// Never waits for the file manager and never reports a failure.
void open_file_location(const std::filesystem::path& file);

}  // namespace tarnwick::os
