#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "os/linux/elevated_launch.h"
#include "os/linux/proc_files.h"
#include "os/system.h"

namespace tarnwick::os {

bool is_elevated() {
  return geteuid() == 0;
}

namespace {

// pkexec starts the program with a clean environment, which would leave the elevated copy
// without a display to open its window on; `env` hands the display variables over.
std::vector<std::string> display_environment() {
  std::vector<std::string> via{"/usr/bin/env"};
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR", "XAUTHORITY"}) {
    if (const char* value = std::getenv(name)) via.push_back(std::string(name) + "=" + value);
  }
  // Without XAUTHORITY the X client looks in its own home, which is root's after the switch.
  const char* home = std::getenv("HOME");
  if (!std::getenv("XAUTHORITY") && home &&
      std::filesystem::exists(std::string(home) + "/.Xauthority"))
    via.push_back(std::string("XAUTHORITY=") + home + "/.Xauthority");
  return via;
}

}  // namespace

bool restart_elevated() {
  // pkexec wants the real path: "/proc/self/exe" would name pkexec itself in its process.
  auto exe = procfs::read_link("/proc/self/exe");
  if (!exe || exe->empty() || exe->ends_with(" (deleted)")) return false;
  return launch_and_await_handover("pkexec", display_environment(), {*exe, "--elevated"},
                                   std::chrono::milliseconds(20))
      .has_value();
}

}  // namespace tarnwick::os
