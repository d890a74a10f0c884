#pragma once
#include <functional>
#include <string>

#include "gui/context.h"
#include "urlcheck/check_state.h"

namespace tarnwick {

// What the thread of one address check is started with.
struct CheckStart {
  std::string query;
  CheckHandle state;
  gui::Context gui;
  bool geo_online = true;
  bool german = true;
};

// Starts the thread of a check; throws std::system_error when the system refuses a thread.
using CheckStarter = std::function<void(CheckStart)>;

// The real one: run_check on a new, detached thread.
void start_check_thread(CheckStart start);

}  // namespace tarnwick
