#pragma once
#include <cstdint>
#include <functional>

#include "os/system.h"

namespace tarnwick {

// Starts the program's own executable elevated and ends this process at once (exit code 0)
// once the copy runs; returns when the user declined or the start failed.
void restart_as_administrator();

// What the main menu asks of the system. The defaults are the real calls; tests replace them.
struct MenuServices {
  std::function<void()> restart_as_administrator = tarnwick::restart_as_administrator;
  // The user's UI language identifier; its low 10 bits are the primary language.
  std::function<std::uint16_t()> system_language_id = os::user_ui_language_id;
};

}  // namespace tarnwick
