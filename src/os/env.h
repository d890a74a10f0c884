#pragma once
#include <optional>
#include <string>

namespace tarnwick::os {

// The value of an environment variable, when it exists and is valid Unicode text (UTF-8).
std::optional<std::string> env_var(const char* name);
// Whether an environment variable exists, whatever its value (empty, or not valid text).
bool env_exists(const char* name);

}  // namespace tarnwick::os
