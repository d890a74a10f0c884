/*
 * Chooses the interface language from the first locale variable that is set and not empty;
 * LC_ALL=C gives English even with LANG=de_DE.
 */
#include <cstdlib>
#include <string_view>

#include "os/system.h"

namespace tarnwick::os {

namespace {

bool is_german_locale(std::string_view name) {
  if (!name.starts_with("de")) return false;
  // The size test comes first so that name[2] exists when read; "de_AT" matches, "den" doesn't.
  return name.size() == 2 || name[2] == '_' || name[2] == '-' || name[2] == '.' || name[2] == '@';
}

}  // namespace

std::uint16_t user_ui_language_id() {
  // The precedence POSIX gives the message catalogues.
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value && *value) return is_german_locale(value) ? language_id_german : language_id_english;
  }
  return language_id_english;
}

}  // namespace tarnwick::os
