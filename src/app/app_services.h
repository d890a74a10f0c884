#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "app/check_starter.h"
#include "app/settings.h"
#include "gui/context.h"
#include "monitor/monitor.h"

namespace tarnwick {

// What the construction of the application record reads and starts besides the GUI
// context. The defaults are the real ones; tests replace them.
struct AppServices {
  std::function<void(const gui::Context&)> install_fonts;
  std::function<void(const gui::Context&)> install_style;
  std::function<Settings()> load_settings = [] { return tarnwick::load_settings(); };
  // TARNWICK_DEMO when it exists and is valid text.
  std::function<std::optional<std::string>()> demo_value;
  std::function<bool()> is_elevated;
  std::function<std::uint32_t()> local_time_seconds;
  std::function<TimePoint()> now = [] { return std::chrono::steady_clock::now(); };
  std::span<const std::uint8_t> icon_png;
  // Starts one detached worker thread; throws std::system_error when the system refuses it.
  std::function<void(std::function<void()>)> start_worker;
  CheckStarter check_starter = start_check_thread;

  AppServices();
};

}  // namespace tarnwick
