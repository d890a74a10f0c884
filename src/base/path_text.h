#pragma once
#include <filesystem>
#include <string>

namespace tarnwick {

// A file-system path as UTF-8 text; what is not valid Unicode becomes U+FFFD.
std::string path_text(const std::filesystem::path& path);

}  // namespace tarnwick
