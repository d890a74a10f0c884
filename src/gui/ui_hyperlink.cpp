/*
 * Draws unwrapped text in the link colour that opens its URL on a click, with an underline and a
 * hand cursor while hovered.
 */
#include "gui/driver.h"
#include "gui/glue.h"

namespace tarnwick::gui {

Response Ui::hyperlink(const WidgetText& text, const std::string& url) {
  const Color link = style().visuals.hyperlink_color;
  LaidOutText t = lay_out_widget_text(text, TextStyle::Body, link, infinity);
  const Response r = allocate_rect(t.size, Sense::click_only());
  const Painter p = painter();
  p.text(r.rect.min, t);
  if (r.hovered) {
    driver_->set_cursor(CursorIcon::PointingHand);
    // Half a point above the bottom edge, the one-point line stays inside the rectangle.
    const float y = r.rect.max.y - 0.5f;
    p.line_segment({r.rect.min.x, y}, {r.rect.max.x, y}, {1, link});
  }
  if (r.clicked) ctx().open_url(url);
  return r;
}

}  // namespace tarnwick::gui
