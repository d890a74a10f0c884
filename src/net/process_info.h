#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "os/process.h"

namespace tarnwick {

using ProcessNames = std::unordered_map<std::uint32_t, std::string>;

// The raw calls, with the contracts of os::process_snapshot and os::query_full_process_image_name.
using ProcessSnapshotFn = std::function<std::optional<std::vector<os::ProcessSnapshotEntry>>()>;
using ImageNameFn = std::function<bool(std::uint32_t pid, char16_t* buffer, std::uint32_t* size)>;

// Executable names of all running processes, or nothing when no snapshot can be taken.
std::optional<ProcessNames> process_names(const ProcessSnapshotFn& snapshot = os::process_snapshot);
// The full image path of one process; nothing without rights, when it has gone, or when the
// path needs more than 1023 units.
std::optional<std::filesystem::path> process_image_path(
    std::uint32_t pid, const ImageNameFn& query = os::query_full_process_image_name);

}  // namespace tarnwick
