#pragma once
#include <optional>
#include <string>

namespace tarnwick::os {

// The value of an environment variable, when it exists and is valid Unicode text (UTF-8).
std::optional<std::string> env_var(const char* name);

}  // namespace tarnwick::os
