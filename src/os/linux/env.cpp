/*
 * Reads the process environment through getenv; a value that is not UTF-8 reads as absent but
 * still counts as existing.
 */
#include "os/env.h"

#include <cstdlib>

#include "base/utf.h"

namespace tarnwick::os {

std::optional<std::string> env_var(const char* name) {
  const char* value = std::getenv(name);
  if (!value) return std::nullopt;
  std::string text(value);
  if (!is_valid_utf8(text)) return std::nullopt;
  return text;
}

bool env_exists(const char* name) {
  return std::getenv(name) != nullptr;
}

}  // namespace tarnwick::os
