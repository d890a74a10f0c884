/*
 * Finds the per-user data folders and the temporary folder. The data folders come from environment
 * variables and may be absent; temp_dir falls back to a fixed path.
 */
#include "os/folders.h"

#include <windows.h>

#include "os/env.h"
#include "os/windows/wide_path.h"

namespace tarnwick::os {

std::optional<std::filesystem::path> roaming_data_dir() {
  auto value = env_var("APPDATA");
  if (!value) return std::nullopt;
  return path_from_utf8(*value);
}

std::optional<std::filesystem::path> local_data_dir() {
  auto value = env_var("LOCALAPPDATA");
  if (!value) return std::nullopt;
  return path_from_utf8(*value);
}

std::filesystem::path temp_dir() {
  wchar_t buffer[MAX_PATH + 2];  // at most MAX_PATH + 1 units and the ending 0
  DWORD length = GetTempPathW(MAX_PATH + 2, buffer);
  // A length of at least the buffer's size is the room needed, not text written, so the buffer is
  // not read.
  if (length == 0 || length >= MAX_PATH + 2) return std::filesystem::path(L"C:\\Windows\\Temp");
  return std::filesystem::path(std::wstring(buffer, length));
}

std::string_view home_folder_marker() {
  return "\\users\\";
}

}  // namespace tarnwick::os
