#pragma once
// Internal: the file of the toolkit's store.

namespace tarnwick::gui {

inline constexpr const char* store_file_name = "gui.ini";

}  // namespace tarnwick::gui
