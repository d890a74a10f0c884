#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/app_object.h"
#include "app/png_image.h"
#include "app/settings.h"
#include "app/startup.h"
#include "base/ui_language.h"
#include "gui/run_loop.h"
#include "os/arguments.h"
#include "os/env.h"
#include "os/system.h"
#include "resources/embedded.h"

int main(int argc, char** argv) {
  using namespace tarnwick;
  os::set_dpi_awareness();

  const Settings settings = load_settings();
  const std::optional<std::string> lang_variable = os::env_var("TARNWICK_LANG");
  set_ui_language(choose_ui_language(settings.lang, os::user_ui_language_id(), lang_variable));

  std::optional<std::string> address = start_address(os::command_line(argc, argv));

  const gui::WindowOptions options =
      window_options(os::env_exists("TARNWICK_DEMO"), decode_png(resources::icon_png()));

  int code = 0;
  if (auto error = gui::run("Tarnwick", options, app_creator(std::move(address)))) {
    std::fprintf(stderr, "Error: %s\n", error->message.c_str());
    code = 1;
  }
  // The DNS-cache reader and running checks (and a worker still busy with its last job) go
  // on until the process ends; ending without static destructors keeps any of them from
  // touching an object that exit would already have destroyed.
  std::fflush(stdout);
  std::fflush(stderr);
  std::quick_exit(code);
}
