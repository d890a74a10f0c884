/*
 * Lays out and paints two toggles, a checkbox and a radio mark with text. Both reserve one
 * clickable rectangle for mark and text first and only then pick their visuals, because those
 * depend on the response; painting runs from background to mark to text. The checkbox flips the
 * caller's bool itself, while the radio only shows the state passed in and leaves acting on the
 * click to the caller.
 */
#include <algorithm>

#include "gui/glue.h"

namespace tarnwick::gui {
namespace {

struct Placed {
  Response response;
  LaidOutText text;
  Rect mark;
  Vec2 text_pos;
};

// A mark (box or circle) and its text, as one clickable item.
Placed place_toggle(Ui& ui, const WidgetText& label) {
  const Style& st = ui.style();
  const float icon = st.spacing.icon_width;
  Placed out;
  // The inactive colour is provisional: the response that decides the state needs this text's size
  // first, so both callers recolour the text afterwards unless it brings its own colour.
  out.text = ui.lay_out_widget_text(label, TextStyle::Button,
                                    st.visuals.widgets.inactive.fg_stroke.color, infinity);
  const float gap = out.text.empty() ? 0 : st.spacing.icon_spacing;
  const Vec2 size{icon + gap + out.text.size.x,
                  std::max({icon, out.text.size.y, st.spacing.interact_size.y})};
  out.response = ui.allocate_rect(size, Sense::click_only());
  const Rect& r = out.response.rect;
  out.mark = Rect::from_min_size({r.min.x, r.center().y - icon / 2}, {icon, icon});
  out.text_pos = {out.mark.max.x + gap, r.center().y - out.text.size.y / 2};
  return out;
}

}  // namespace

Response Ui::checkbox(bool& checked, const WidgetText& text) {
  Placed t = place_toggle(*this, text);
  // Flipped before painting, so the tick shows the new value in the same frame as the click.
  if (t.response.clicked) {
    checked = !checked;
    t.response.changed = true;
  }
  const WidgetVisuals& vis = visuals_for(style(), t.response);
  const Painter p = painter();
  const Rect box = t.mark.expand(vis.expansion);
  p.rect_filled(box, std::min(vis.rounding, 3.0f), vis.bg_fill);
  p.rect_stroke(box, std::min(vis.rounding, 3.0f), vis.bg_stroke);
  if (checked) {
    const Rect m = t.mark.shrink(3);
    const Stroke s{std::max(vis.fg_stroke.width, 1.5f), vis.fg_stroke.color};
    const Vec2 a{m.min.x, m.center().y};
    const Vec2 b{m.min.x + m.width() * 0.4f, m.max.y};
    const Vec2 c{m.max.x, m.min.y};
    p.line_segment(a, b, s);
    p.line_segment(b, c, s);
  }
  if (!has_own_color(text)) set_text_color(t.text, vis.fg_stroke.color);
  p.text(t.text_pos, t.text);
  return t.response;
}

Response Ui::radio(bool selected, const WidgetText& text) {
  Placed t = place_toggle(*this, text);
  const WidgetVisuals& vis = visuals_for(style(), t.response);
  const Painter p = painter();
  const Vec2 c = t.mark.center();
  const float radius = t.mark.width() / 2 + vis.expansion;
  p.circle_filled(c, radius, vis.bg_fill);
  p.circle_stroke(c, radius, vis.bg_stroke);
  // The dot scales with the expanded circle: a mark 14 wide with an expansion of 1 gives radius 8
  // and a dot of radius 3.2.
  if (selected) p.circle_filled(c, radius / 2.5f, vis.fg_stroke.color);
  if (!has_own_color(text)) set_text_color(t.text, vis.fg_stroke.color);
  p.text(t.text_pos, t.text);
  return t.response;
}

}  // namespace tarnwick::gui
