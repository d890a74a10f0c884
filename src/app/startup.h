#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "app/settings.h"
#include "base/ui_language.h"
#include "gui/run_loop.h"
#include "lookup/icon_image.h"

namespace tarnwick {

// The UI language of this run: the setting, else German when the system's primary UI
// language (the low 10 bits of its identifier) is German, else English; then
// TARNWICK_LANG overrides the choice when it is exactly "de" or "en".
UiLanguage choose_ui_language(std::optional<Lang> setting, std::uint16_t system_language_id,
                              std::optional<std::string_view> lang_variable);

// The address to check at start, from the whole command line (the program's own path first):
// the first later argument that does not begin with "--", unchanged. Bytes that are not UTF-8
// become U+FFFD, so such an argument is still taken and ends as an address that does not parse.
std::optional<std::string> start_address(std::span<const std::string> arguments);

// The options of the one window; `demo` tells whether TARNWICK_DEMO exists.
gui::WindowOptions window_options(bool demo, std::optional<IconImage> icon);

}  // namespace tarnwick
