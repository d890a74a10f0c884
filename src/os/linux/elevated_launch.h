#pragma once
#include <sys/types.h>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace tarnwick::os {

// Starts `launcher` (looked up on PATH, no shell) with the arguments `via` and then `program`,
// standard streams inherited, and waits until the child has replaced itself by `program`: its
// command line is exactly `program`'s arguments. Checks every `poll`. The child's pid once it runs
// `program`; nothing when the launcher cannot be started or ends before handing over (declined,
// failed).
std::optional<pid_t> launch_and_await_handover(const std::string& launcher,
                                               const std::vector<std::string>& via,
                                               const std::vector<std::string>& program,
                                               std::chrono::milliseconds poll);

}  // namespace tarnwick::os
