/*
 * Draws a button in a single pass: the content is measured, its padded size is allocated as a
 * click-sensing rectangle, and the resulting response picks the visuals to paint with. Both Ui
 * methods end in draw_button, which menu_button calls directly so that it can pass whether its
 * popup is open.
 */
#include "gui/glue.h"

namespace tarnwick::gui {

Response draw_button(Ui& ui, const Button& b, bool open) {
  const Style& st = ui.style();
  const Vec2 pad = st.spacing.button_padding;
  const bool justified = ui.layout().cross_justify && !ui.layout().is_horizontal();
  LaidOutText text;
  Vec2 content = b.image_size;
  if (!b.image) {
    // The infinite width keeps the caption from wrapping. The inactive colour is provisional,
    // since hover and press are known only after the allocation.
    text = ui.lay_out_widget_text(b.content, TextStyle::Button,
                                  st.visuals.widgets.inactive.fg_stroke.color, infinity);
    content = text.size;
  }
  Vec2 desired = content + pad * 2;
  desired.y = std::max(desired.y, st.spacing.interact_size.y);
  desired = desired.at_least(b.min_size);
  if (justified) desired.x = std::max(desired.x, ui.available_width());
  const Response r = ui.allocate_rect(desired, Sense::click_only());
  const WidgetVisuals& vis = visuals_for(st, r, open);
  const Painter p = ui.painter();
  if (b.frame) {
    const Rect frame = r.rect.expand(vis.expansion);
    p.rect_filled(frame, vis.rounding, b.fill.value_or(vis.weak_bg_fill));
    p.rect_stroke(frame, vis.rounding, b.stroke.value_or(vis.bg_stroke));
  }
  const Rect inner{r.rect.min + pad, r.rect.max - pad};
  // Justified buttons start their content at the left padding; others centre it, so content 40
  // wide in a button 100 wide starts 30 from its left edge.
  const float x = justified ? inner.min.x : r.rect.min.x + (r.rect.width() - content.x) / 2;
  const Vec2 pos{x, r.rect.min.y + (r.rect.height() - content.y) / 2};
  if (b.image) {
    p.image(b.image, Rect::from_min_size(pos, b.image_size));
  } else {
    // Recolours the caption for the state now known, unless the text brings its own colour.
    if (!has_own_color(b.content)) set_text_color(text, vis.fg_stroke.color);
    p.text(pos, text);
  }
  return r;
}

Response Ui::add(const Button& button) {
  return draw_button(*this, button, false);
}

Response Ui::button(const WidgetText& text) {
  return add(Button(text));
}

}  // namespace tarnwick::gui
