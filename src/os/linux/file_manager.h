#pragma once
#include <filesystem>
#include <string>

namespace tarnwick::os {

// The file:// URI of an absolute path, every byte but the unreserved ones and '/'
// percent-encoded.
std::string file_uri(const std::filesystem::path& absolute);

// Asks the desktop's file manager to show the file selected (FileManager1.ShowItems through
// gdbus); when that fails, opens the file's folder with xdg-open. Waits for both commands, so
// it runs off the UI thread.
void show_in_file_manager(const std::filesystem::path& file);

}  // namespace tarnwick::os
