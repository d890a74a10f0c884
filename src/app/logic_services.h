#pragma once
#include <functional>

#include "app/settings.h"
#include "monitor/monitor.h"

namespace tarnwick {

// What the per-frame logic calls besides the record and the GUI context. The defaults are
// the real ones; tests replace them.
struct LogicServices {
  // The refresh's tables and process calls; its `now` is also the hook's monotonic clock.
  MonitorPlatform platform = real_platform();
  std::function<void(const Settings&)> save_settings = [](const Settings& settings) {
    tarnwick::save_settings(settings);
  };
};

}  // namespace tarnwick
