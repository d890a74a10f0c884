/*
 * Fills the window with the page selected in App, either the address check or the connection table
 * with its detail panel.
 */
#include "app/app.h"
#include "app/ui/check_page.h"
#include "app/ui/connection_table.h"
#include "app/ui/detail_panel.h"
#include "app/ui/palette.h"
#include "gui/panels.h"

namespace tarnwick {

void App::ui(gui::Root& root) {
  if (page == Page::Check) {
    root.central_panel(
        gui::Frame{}.with_fill(palette::bar_fill).with_inner_margin({16, 16, 12, 12}),
        [&](gui::Ui& ui) { check_page(*this, ui); });
    return;
  }
  // Comes before the central panel, which takes the space that is left.
  detail_side_panel(*this, root);
  root.central_panel(gui::Frame{}.with_fill(palette::white),
                     [&](gui::Ui& ui) { connection_table(*this, ui); });
}

}  // namespace tarnwick
