#pragma once
// Internal: the file of the toolkit's store.
#include <filesystem>
#include <optional>
#include <string>

namespace tarnwick::gui {

inline constexpr const char* store_file_name = "gui.ini";

std::optional<std::string> read_store(const std::filesystem::path& file);
// Writes through a file beside it that then replaces the old one; creates the folder.
bool write_store(const std::filesystem::path& file, const std::string& text);

}  // namespace tarnwick::gui
