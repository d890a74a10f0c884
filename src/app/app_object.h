#pragma once
#include <optional>
#include <string>

#include "app/app.h"
#include "gui/panels.h"
#include "gui/run_loop.h"

namespace tarnwick {

// The application record as the run loop's application object, which the run loop drops
// when the window closes.
class AppObject final : public gui::AppHooks {
 public:
  explicit AppObject(App app) : app_(std::move(app)) {}
  void logic(const gui::Context& ctx) override;
  void ui(gui::Root& root) override;
  App& app() { return app_; }

 private:
  App app_;
};

// The factory of the run loop: builds the record with the start address once the window
// exists; an error when it cannot be built.
gui::AppCreator app_creator(std::optional<std::string> start_address);

}  // namespace tarnwick
