/*
 * Returns the language identifier of the user's Windows interface.
 */
#include "os/system.h"

#include <windows.h>

namespace tarnwick::os {

std::uint16_t user_ui_language_id() {
  return GetUserDefaultUILanguage();
}

}  // namespace tarnwick::os
