#pragma once
#include <optional>

#include "app/app.h"
#include "app/settings.h"
#include "gui/ui.h"

namespace tarnwick {

// The least width of the main menu's popup.
inline constexpr float main_menu_width = 300;

// The entries of the main menu's popup; a click acts in this frame.
void main_menu(App& app, gui::Ui& ui);

// The language submenu: three radio entries, one per choice of the setting.
void language_menu(App& app, gui::Ui& ui);

// Turns online location lookup on or off. On: failed and skipped locations are forgotten.
// Either way every connection's remote address is requested again.
void set_online_lookup(App& app, bool on);

// Forgets failed and skipped locations and requests every connection's remote address again,
// whatever the online-lookup setting.
void retry_failed_locations(App& app);

// Applies a language choice, also the one already chosen: the UI language, the setting, and the
// locations fetched anew in that language (answered ones are forgotten, then every connection's
// remote address is requested again).
void apply_language(App& app, std::optional<Lang> choice);

}  // namespace tarnwick
