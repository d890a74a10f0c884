#pragma once
#include <optional>
#include <string>
#include <vector>

namespace tarnwick::os {

// Starts argv[0] (looked up on PATH) with exactly these arguments, no shell, standard streams
// on /dev/null and no other inherited descriptors, and waits for it. Its exit status; nothing
// when it could not be started or did not end normally.
std::optional<int> run_program(const std::vector<std::string>& argv);

}  // namespace tarnwick::os
