/*
 * Replaces a part of a page that is out of view by empty space of its remembered size, and
 * otherwise draws and measures it.
 */
#include "gui/driver.h"
#include "gui/glue.h"

namespace tarnwick::gui {

void Ui::in_view(Id id, const Content& content) {
  auto& sizes = driver_->in_view_sizes();
  const auto known = sizes.find(id.value());
  if (known != sizes.end() && layout_.direction == Direction::TopDown && !grid_) {
    const float top = cursor_.y + (any_item_ ? spacing_.y : 0);
    const Rect view = painter().clip_rect();
    // With a view from 100 to 500, a part 50 high at 40 ends at 90 and is skipped; at 50 it
    // touches the edge and is drawn.
    if (top > view.max.y || top + known->second.y < view.min.y) {
      allocate_space(known->second);
      return;
    }
  }
  Vec2 size;
  with_layout(layout_, [&](Ui& part) {
    content(part);
    size = part.min_rect().size();
  });
  // Forgetting a part without height makes its content run again next time.
  if (size.y > 0)
    sizes[id.value()] = size;
  else
    sizes.erase(id.value());
}

}  // namespace tarnwick::gui
