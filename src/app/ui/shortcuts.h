#pragma once
#include "app/app.h"
#include "gui/input.h"

namespace tarnwick {

// Ctrl+1, Ctrl+2 / Ctrl+L, Ctrl+F, Space and Esc: each matching press is taken out of the
// frame's input whether or not it acts, so that no widget drawn later sees it; several
// presses of one combination act once.
void handle_shortcuts(App& app, gui::Input& input);

}  // namespace tarnwick
