#pragma once
#include <filesystem>
#include <optional>

#include "lookup/icon_image.h"

namespace tarnwick {

// The icon the shell shows for the file, as RGBA pixels; nothing when it has none or it cannot
// be read.
std::optional<IconImage> extract_icon(const std::filesystem::path& file);

}  // namespace tarnwick
