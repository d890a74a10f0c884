#include "os/folders.h"

#include <system_error>

#include "os/env.h"

namespace tarnwick::os {

namespace {

// An XDG base folder: the variable when it holds an absolute path (relative ones are to be
// ignored), else the fallback below the home folder.
std::optional<std::filesystem::path> xdg_dir(const char* variable, const char* below_home) {
  if (auto value = env_var(variable); value && !value->empty()) {
    std::filesystem::path dir(*value);
    if (dir.is_absolute()) return dir;
  }
  if (auto home = env_var("HOME"); home && !home->empty()) {
    std::filesystem::path dir(*home);
    if (dir.is_absolute()) return dir / below_home;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::filesystem::path> roaming_data_dir() {
  return xdg_dir("XDG_CONFIG_HOME", ".config");
}

std::optional<std::filesystem::path> local_data_dir() {
  return xdg_dir("XDG_DATA_HOME", ".local/share");
}

std::filesystem::path temp_dir() {
  std::error_code ec;
  auto dir = std::filesystem::temp_directory_path(ec);
  if (ec || dir.empty()) return "/tmp";
  return dir;
}

std::string_view home_folder_marker() {
  return "/home/";
}

}  // namespace tarnwick::os
