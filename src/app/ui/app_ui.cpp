/*
 * Builds one frame of the window in a fixed order: shortcuts, top panel, status bar, the page and
 * last the help dialog. The steps share the App object, so what an early step changes in it is
 * seen by the later ones in the same frame.
 */
#include "app/app.h"
#include "app/ui/check_page.h"
#include "app/ui/connection_table.h"
#include "app/ui/detail_panel.h"
#include "app/ui/help_window.h"
#include "app/ui/shortcuts.h"
#include "app/ui/status_bar.h"
#include "app/ui/status_counts.h"
#include "app/ui/top_bar.h"
#include "gui/palette.h"
#include "gui/panels.h"

namespace tarnwick {
namespace {

gui::PanelOptions bar_panel(gui::Margin margin) {
  gui::PanelOptions o;
  o.frame = gui::Frame{}.with_inner_margin(margin).with_fill(palette::bar_fill);
  o.min_size = 20;
  return o;
}

}  // namespace

void App::ui(gui::Root& root) {
  // An open help dialog suspends the shortcuts for the frame.
  if (!help_open) handle_shortcuts(*this, root.input());

  top_panel(*this, root);

  const StatusCounts counts = status_counts(*this);
  root.bottom_panel(gui::Id::from("bottom_panel"), bar_panel({10, 10, 4, 4}),
                    [&](gui::Ui& ui) { status_panel(*this, counts, ui); });

  // Read only now, so a page switch made by the steps above shows at once.
  if (page == Page::Check) {
    root.central_panel(
        gui::Frame{}.with_inner_margin({16, 16, 12, 12}).with_fill(palette::bar_fill),
        [&](gui::Ui& ui) { check_page(*this, ui); });
  } else {
    detail_side_panel(*this, root);
    root.central_panel(gui::Frame{}.with_fill(palette::white),
                       [&](gui::Ui& ui) { connection_table(*this, ui); });
  }

  // Tested again because the steps above may have changed it since the first test.
  if (help_open)
    root.modal(gui::Id::from("help_window"),
               [&](gui::Ui& ui) { help_dialog(logo, help_open, ui); });
}

}  // namespace tarnwick
