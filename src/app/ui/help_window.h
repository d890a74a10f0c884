#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "gui/context.h"
#include "gui/ui.h"

namespace tarnwick {

// The modal dialog's content: the theme's popup frame around the help window's body.
void help_dialog(const std::optional<gui::TextureHandle>& logo, bool& help_open, gui::Ui& ui);

// 420 pt wide: logo, name and tagline, the shortcut grid, the note on the location data and
// the Close button. Close or an Esc press (looked at, not taken) clears `help_open`.
void help_window_body(const std::optional<gui::TextureHandle>& logo, bool& help_open, gui::Ui& ui);

// The key text of a shortcut in the UI language; only the German texts are stored.
std::string shortcut_key_text(std::string_view german);

}  // namespace tarnwick
