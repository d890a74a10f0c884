// Framed groups (cards): the content first, then its frame drawn underneath.
#include <imgui_internal.h>

#include "gui/driver.h"
#include "gui/glue.h"

namespace tarnwick::gui {

Response Ui::frame(const Frame& frame, const Content& content) {
  ImGuiWindow* w = static_cast<ImGuiWindow*>(window_);
  const Vec2 avail = available_size();
  Rect outer;
  // A right-to-left row is measured back from the cursor, which marks the right end of the free
  // space.
  if (layout_.direction == Direction::RightToLeft) {
    const float right = cursor_.x - (any_item_ ? spacing_.x : 0);
    outer = {{right - avail.x, row_top_}, {right, row_top_ + avail.y}};
  } else if (layout_.is_horizontal()) {
    const float left = max_rect_.max.x - avail.x;
    outer = {{left, row_top_}, {left + avail.x, row_top_ + avail.y}};
  } else {
    const float top = cursor_.y + (any_item_ ? spacing_.y : 0);
    outer = {{max_rect_.min.x, top}, {max_rect_.max.x, top + avail.y}};
  }
  // The outer margin comes off first, then the inner one; the two expansions after the content add
  // them back in reverse order.
  const Rect inner_max = frame.inner_margin.shrink(frame.outer_margin.shrink(outer));
  Layout inner_layout = layout_;
  inner_layout.wrap = false;
  Ui c = child(inner_max, inner_layout);
  ++auto_ids_;

  // The frame's size is known only once the content has run. Content goes to channel 1 and the
  // frame to channel 0, and merging puts channel 0 first, so the fill does not cover the content.
  ImDrawListSplitter splitter;
  splitter.Split(w->DrawList, 2);
  splitter.SetCurrentChannel(w->DrawList, 1);
  content(c);
  splitter.SetCurrentChannel(w->DrawList, 0);
  Rect inner = c.min_rect_;
  // Without items the group shrinks to a point at its top-left corner, and the frame is then just
  // its inner margins.
  if (!c.any_item_) inner = Rect{inner_max.min, inner_max.min};
  const Rect frame_rect = frame.inner_margin.expand(inner);
  const Painter p = painter();
  p.rect_filled(frame_rect, frame.rounding, frame.fill);
  p.rect_stroke(frame_rect, frame.rounding, frame.stroke);
  splitter.Merge(w->DrawList);
  splitter.ClearFreeMemory();

  const Rect taken = frame.outer_margin.expand(frame_rect);
  // Inside a grid the whole group is placed as one cell.
  if (grid_) {
    place(taken.size());
  } else {
    advance_past(taken);
  }
  return interact(frame_rect, next_auto_id(), Sense::hover());
}

}  // namespace tarnwick::gui
