// Images, spinners and separators: items that show something and take no input.
#include <cmath>

#include <imgui_internal.h>

#include "gui/driver.h"
#include "gui/glue.h"

namespace tarnwick::gui {

Response Ui::image(const TextureHandle& texture, Vec2 size) {
  const Response r = allocate_rect(size, Sense::hover());
  painter().image(texture, r.rect);
  return r;
}

Response Ui::spinner(std::optional<float> size) {
  const float s = size.value_or(style().spacing.interact_size.y);
  const Response r = allocate_rect({s, s}, Sense::hover());
  const double t = driver_->imgui()->Time;
  const Vec2 c = r.rect.center();
  // The inset keeps the stroke inside the rectangle: for size 20 the radius is 8, and the stroke
  // of width 2 reaches 9 of the 10 points available.
  const float radius = s / 2 - 2;
  // The start angle makes one full turn per second.
  const float start = static_cast<float>(t * 2 * M_PI);
  // The arc's length swings between 0.1 and 0.9 of a circle, so it neither vanishes nor closes
  // into a ring.
  const float sweep = static_cast<float>((0.5 + 0.4 * std::sin(t * 2.3)) * 2 * M_PI);
  constexpr int n = 24;
  const Painter p = painter();
  const Stroke stroke{2, style().visuals.widgets.noninteractive.fg_stroke.color};
  Vec2 prev{c.x + radius * std::cos(start), c.y + radius * std::sin(start)};
  // The arc is drawn as 24 straight pieces, each starting where the one before ended.
  for (int i = 1; i <= n; ++i) {
    const float a = start + sweep * static_cast<float>(i) / n;
    const Vec2 next{c.x + radius * std::cos(a), c.y + radius * std::sin(a)};
    p.line_segment(prev, next, stroke);
    prev = next;
  }
  // Keep turning, at a modest frame rate.
  ctx().request_repaint_after(std::chrono::milliseconds(33));
  return r;
}

void Ui::separator() {
  const float space = 6;
  const Stroke stroke = style().visuals.widgets.noninteractive.bg_stroke;
  if (layout_.is_horizontal()) {
    // The line is as high as the row is at this moment; taller items added later do not lengthen
    // it.
    const Rect r = allocate_space({space, row_height_});
    // Rounding and adding a half turns 20.3 into 20.5, the middle of a pixel at one pixel per
    // point, which keeps a one-point line sharp.
    const float x = std::round(r.center().x) + 0.5f;
    painter().line_segment({x, r.min.y}, {x, r.max.y}, stroke);
  } else {
    const Rect r = allocate_space({available_width(), space});
    const float y = std::round(r.center().y) + 0.5f;
    painter().line_segment({r.min.x, y}, {r.max.x, y}, stroke);
  }
}

}  // namespace tarnwick::gui
