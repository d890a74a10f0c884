/*
 * Centres a column of fixed width by nesting two regions: the outer one centres its single item,
 * the inner one aligns left.
 */
#include "gui/ui.h"

namespace tarnwick::gui {

void Ui::centered_column(float width, const Content& content) {
  with_layout(Layout::top_down(Align::Center), [&](Ui& centred) {
    centred.allocate_ui({width, 0}, Layout::top_down(Align::Min), [&](Ui& column) {
      column.set_width(width);
      content(column);
    });
  });
}

}  // namespace tarnwick::gui
