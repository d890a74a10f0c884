/*
 * Picks the settings folder's parent; temp_dir() is evaluated even when unused.
 */
#include "app/settings.h"
#include "os/folders.h"

namespace tarnwick {

std::filesystem::path settings_dir() {
  return os::roaming_data_dir().value_or(os::temp_dir()) / "Tarnwick";
}

}  // namespace tarnwick
