/*
 * Binds the start-up hooks to the real GUI, system and resource calls, beside the defaults set in
 * the header. Worker threads are detached, so nothing can join them later.
 */
#include "app/app_services.h"

#include <thread>

#include "gui/theme.h"
#include "os/env.h"
#include "os/system.h"
#include "resources/embedded.h"

namespace tarnwick {

AppServices::AppServices()
    : install_fonts(gui::install_fonts),
      install_style(gui::install_style),
      demo_value([] { return os::env_var("TARNWICK_DEMO"); }),
      is_elevated(os::is_elevated),
      local_time_seconds(os::local_time_seconds),
      icon_png(resources::icon_png()),
      start_worker([](std::function<void()> body) { std::thread(std::move(body)).detach(); }) {}

}  // namespace tarnwick
