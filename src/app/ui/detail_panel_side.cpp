/*
 * Places the detail panel at the right of the window and carries out what was asked for in it. The
 * selection is checked against the current list on each call, before anything is drawn.
 */
#include "app/ui/detail_panel.h"
#include "gui/palette.h"

namespace tarnwick {

gui::PanelOptions detail_panel_options() {
  gui::PanelOptions o;
  o.frame = gui::Frame{}
                .with_inner_margin({14, 14, 10, 10})
                .with_fill(palette::bar_fill)
                .with_stroke({1, palette::border});
  o.resizable = true;
  o.default_size = detail_panel_width;
  o.min_size = detail_panel_min_width;
  o.max_size = detail_panel_max_width;
  return o;
}

void detail_side_panel(App& app, gui::Root& root) {
  if (!app.selected) return;
  const std::size_t selected = *app.selected;
  // The list can have become shorter since the selection was made. With five connections the valid
  // indices are 0 to 4, so a selection of 5 is already dropped.
  if (selected >= app.monitor.connections.size()) {
    app.selected.reset();
    return;
  }
  DetailRequests requests;
  const gui::Context ctx = root.ctx();
  root.side_panel(gui::Side::Right, gui::Id::from("detail_panel"), detail_panel_options(),
                  [&](gui::Ui& ui) { detail_panel(ui, app, selected, requests, ctx); });
  // The two requests are independent: a check leaves the selection as it is.
  if (requests.close) app.selected.reset();
  if (requests.check) {
    app.check_input = *requests.check;
    app.start_check(ctx);
  }
}

}  // namespace tarnwick
