#pragma once
#include "app/app.h"
#include "gui/panels.h"
#include "gui/ui.h"

namespace tarnwick {

// The filter field's fixed identity, so that a keyboard shortcut can give it the focus.
inline constexpr gui::Id filter_field_id = gui::Id::from("top_bar.filter_field");

// Below this width left after the page tabs the bar is narrow: a shorter filter field, and
// chips and pause button without labels.
inline constexpr float narrow_bar_width = 640;

// The least size of a page tab.
inline constexpr gui::Vec2 tab_min_size{32, 28};

// The top panel of the window with the top bar in it; added before every other panel, so that
// a click in the bar acts before the rest of the frame is drawn.
void top_panel(App& app, gui::Root& root);

// The row of the top panel: menu button, page tabs and, on the connections page, the filter
// field, the two chips and the toolbar.
void top_bar(App& app, gui::Ui& ui);

// The two page tabs; the "check address" tab also asks for the address field's focus.
void page_tabs(Page& page, bool& focus_check_input, gui::Ui& ui);

// The pause and remove-closed buttons, drawn from the right edge leftwards.
void toolbar(App& app, bool narrow, gui::Ui& ui);

}  // namespace tarnwick
