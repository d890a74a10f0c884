/*
 * Builds the path of the store's folder; nothing in this code creates the folder or checks it.
 */
#include "gui/store.h"

#include "gui/run_loop.h"
#include "os/folders.h"

namespace tarnwick::gui {

std::optional<std::filesystem::path> store_folder(std::string_view app_name) {
  auto base = os::local_data_dir();
  if (!base) return std::nullopt;
  return *base / std::filesystem::path(std::string(app_name));
}

}  // namespace tarnwick::gui
