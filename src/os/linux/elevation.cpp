#include <unistd.h>

#include "os/linux/elevated_launch.h"
#include "os/linux/proc_files.h"
#include "os/system.h"

namespace tarnwick::os {

bool is_elevated() {
  return geteuid() == 0;
}

bool restart_elevated() {
  // pkexec wants the real path: "/proc/self/exe" would name pkexec itself in its process.
  auto exe = procfs::read_link("/proc/self/exe");
  if (!exe || exe->empty() || exe->ends_with(" (deleted)")) return false;
  return launch_and_await_handover("pkexec", {*exe, "--elevated"}, std::chrono::milliseconds(20))
      .has_value();
}

}  // namespace tarnwick::os
