/*
 * Draws text labels and lets the mouse select text in the selectable ones. The driver holds one
 * selection, tied to a label by its id, so a press on one label takes the selection away from
 * another. offset_at turns pointer positions into byte offsets of the plain text, and these
 * offsets decide both which glyphs are highlighted and what is copied. The highlight is painted
 * before the text, so that the glyphs stay on top.
 */
#include <algorithm>

#include <imgui_internal.h>

#include "gui/driver.h"
#include "gui/glue.h"

namespace tarnwick::gui {
namespace {

// The byte offset in the text nearest to `pos` (relative to the text's top-left).
std::size_t offset_at(const LaidOutText& t, Vec2 pos, std::size_t text_size) {
  if (t.rows.empty()) return 0;
  // A position below all rows keeps the last row.
  const LaidOutText::Row* row = &t.rows.back();
  for (const auto& r : t.rows)
    if (pos.y < r.rect.max.y) {
      row = &r;
      break;
    }
  if (pos.y < t.rows.front().rect.min.y) row = &t.rows.front();
  for (std::size_t i = 0; i < row->glyphs.size(); ++i) {
    const auto& g = row->glyphs[i];
    // The border between two offsets is the middle of a glyph: one at x 10 with an advance of 8
    // gives its own offset for x below 14, and from there on the next glyph is tried.
    if (pos.x < g.pos.x + g.advance / 2) return g.byte_index;
  }
  // Past the row's end: the start of the next row's text, or the end.
  const auto next = row + 1;
  if (next < t.rows.data() + t.rows.size() && !next->glyphs.empty())
    return next->glyphs.front().byte_index;
  return text_size;
}

}  // namespace

Response Ui::label(const WidgetText& text) {
  return add(Label(text));
}

Response Ui::add(const Label& label) {
  const bool wrap = label.wrap.value_or(wraps_labels());
  const float wrap_w = wrap ? available_width() : infinity;
  const Color fg = style().visuals.widgets.noninteractive.fg_stroke.color;
  const LaidOutText t = lay_out_widget_text(label.text, TextStyle::Body, fg, wrap_w);
  // Selecting needs drags, so a selectable label ignores the sense it was given.
  const Sense sense = label.selectable ? Sense::click_and_drag() : label.sense;
  const Response r = allocate_rect(t.size, sense);
  const Painter p = painter();
  if (label.selectable && r.enabled) {
    auto& sel = driver_->label_selection();
    const std::string whole = plain_text(label.text);
    const ImGuiIO& io = driver_->imgui()->IO;
    const Vec2 mouse = vec(io.MousePos) - r.rect.min;
    if (r.pressed) sel = LabelSelection{r.id, 0, 0, true};
    if (sel && sel->label == r.id) {
      if (r.pressed) sel->anchor = sel->cursor = offset_at(t, mouse, whole.size());
      // In the frame of the release the button no longer counts as down; testing the release too
      // lets the selection reach the final pointer position.
      if (sel->dragging && (io.MouseDown[0] || io.MouseReleased[0]))
        sel->cursor = offset_at(t, mouse, whole.size());
      if (!io.MouseDown[0]) sel->dragging = false;
      // A click anywhere off the label drops its selection.
      if (io.MouseClicked[0] && !r.hovered) {
        sel.reset();
      } else {
        const std::size_t a = std::min(sel->anchor, sel->cursor);
        const std::size_t b = std::max(sel->anchor, sel->cursor);
        // The range excludes its end and works for drags in both directions: anchor 7 and cursor 3
        // select bytes 3 to 6. An empty selection paints nothing and leaves Ctrl+C unconsumed.
        if (a < b) {
          for (const auto& row : t.rows)
            for (const auto& g : row.glyphs)
              if (g.byte_index >= a && g.byte_index < b)
                p.rect_filled(Rect::from_min_size(r.rect.min + Vec2{g.pos.x, row.rect.min.y},
                                                  {g.advance, row.rect.height()}),
                              0, style().visuals.selection.bg_fill);
          if (input().consume_key(Modifiers::ctrl_held(), Key::C) > 0)
            ctx().copy_text(whole.substr(a, b - a));
        }
      }
    }
    if (r.hovered) driver_->set_cursor(CursorIcon::Text);
  }
  p.text(r.rect.min, t);
  return r;
}

}  // namespace tarnwick::gui
