#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <unordered_map>

namespace tarnwick {

using ProcessNames = std::unordered_map<std::uint32_t, std::string>;

// Executable names of all running processes, or nothing when no snapshot can be taken.
std::optional<ProcessNames> process_names();
// The full image path of one process; nothing without rights or when it has gone.
std::optional<std::filesystem::path> process_image_path(std::uint32_t pid);

}  // namespace tarnwick
