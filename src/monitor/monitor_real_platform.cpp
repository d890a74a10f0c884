/*
 * Connects the refresh to the running system by forwarding each platform call to its free
 * function.
 */
#include "monitor/monitor.h"

namespace tarnwick {

MonitorPlatform real_platform() {
  // Lambdas let process_names and process_image_path use their default arguments, which a
  // std::function cannot.
  return {
      .tcp_table = [](std::uint32_t family) { return tcp_table(family); },
      .process_names = [] { return process_names(); },
      .process_image_path = [](std::uint32_t pid) { return process_image_path(pid); },
      .now = [] { return std::chrono::steady_clock::now(); },
  };
}

void Monitor::refresh(Lookups& lookups) {
  refresh(lookups, real_platform());
}

}  // namespace tarnwick
