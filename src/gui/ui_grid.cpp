/*
 * Lays out cells in columns whose widths were measured in an earlier frame. The state kept under
 * the id supplies those widths and collects new ones while the content runs; a difference is
 * stored and another frame is requested, so the grid settles by repeating.
 */
#include "gui/driver.h"
#include "gui/glue.h"

namespace tarnwick::gui {

void Ui::grid(Id id, const GridOptions& options, const Content& content) {
  GridState& state = driver_->grid(id);
  const float top = cursor_.y + (any_item_ && !layout_.is_horizontal() ? spacing_.y : 0);
  const float left =
      layout_.is_horizontal() ? max_rect_.max.x - available_width() : max_rect_.min.x;
  // Measuring restarts from zero in each frame, so a column can shrink as well as grow.
  state.now_widths.assign(state.widths.size(), 0);
  state.column = 0;
  state.row_top = top;
  state.row_height = 0;
  state.left = left;
  state.spacing_x = options.spacing.x;
  state.spacing_y = options.spacing.y;
  Ui g = child(Rect{{left, top}, {max_rect_.max.x, max_rect_.max.y}}, Layout::top_down());
  g.grid_ = &state;
  ++auto_ids_;
  content(g);
  if (state.column > 0) g.end_row();
  // Column widths settle over frames, as the widest cell of each column becomes known.
  if (state.now_widths != state.widths) {
    state.widths = state.now_widths;
    driver_->repaint_next_frame();
  }
  // An empty grid takes no space and leaves the cursor where it was.
  if (!g.any_item_) return;
  Rect used = g.min_rect_;
  used.max.y = std::max(used.max.y, state.row_top - state.spacing_y);
  if (grid_) {
    place(used.size());
    return;
  }
  advance_past(used);
}

}  // namespace tarnwick::gui
