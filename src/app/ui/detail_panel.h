#pragma once
#include <cstddef>
#include <optional>
#include <string>

#include "app/app.h"
#include "gui/panels.h"
#include "gui/ui.h"

namespace tarnwick {

// What the user asked for while the detail panel was drawn; the UI hook carries it out right
// after the panel, so the panel never changes the record it reads.
struct DetailRequests {
  bool close = false;
  std::optional<std::string> check;  // the address to check
};

// The right side panel of the connections page.
inline constexpr float detail_panel_width = 340;
inline constexpr float detail_panel_min_width = 280;
inline constexpr float detail_panel_max_width = 640;
gui::PanelOptions detail_panel_options();

// Everything known about the connection at `selected` (a valid index): its program,
// destination, server location and history, and the actions on it.
void detail_panel(gui::Ui& ui, const App& app, std::size_t selected, DetailRequests& requests,
                  const gui::Context& ctx);

// The side panel with the detail panel of the selected connection, when one is selected,
// followed by what the panel asked for: a close clears the selection, a check fills the
// address field and starts it. A selection past the end of the list is cleared and no panel
// is drawn. Call it before the central panel.
void detail_side_panel(App& app, gui::Root& root);

}  // namespace tarnwick
