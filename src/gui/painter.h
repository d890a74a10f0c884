#pragma once
#include "gui/context.h"
#include "gui/geometry.h"
#include "gui/text_layout.h"

namespace tarnwick::gui {

class Driver;

// Draws shapes clipped to a rectangle. Made by a region (Ui::painter, Ui::painter_at).
class Painter {
 public:
  Rect clip_rect() const { return clip_; }
  // The same painter clipped further to `rect` (intersected with the current clip).
  Painter with_clip_rect(const Rect& rect) const;

  void rect_filled(const Rect& rect, float rounding, Color fill) const;
  void rect_stroke(const Rect& rect, float rounding, Stroke stroke) const;
  void line_segment(Vec2 a, Vec2 b, Stroke stroke) const;
  void circle_filled(Vec2 center, float radius, Color fill) const;
  void circle_stroke(Vec2 center, float radius, Stroke stroke) const;
  // Texture coordinates uv_min … uv_max over the rectangle, tinted (white: no tint).
  void image(const TextureHandle& texture, const Rect& rect, Vec2 uv_min = {0, 0},
             Vec2 uv_max = {1, 1}, Color tint = Color::white()) const;

  // Lays a text out with the fonts at the current display scale.
  LaidOutText lay_out(const TextLayout& layout) const;
  // One row, no width limit.
  LaidOutText lay_out_single(std::string_view text, const FontId& font, Color color) const;
  // Draws laid-out text with its top-left corner at `pos`, in the colours of its glyphs.
  void text(Vec2 pos, const LaidOutText& text) const;

 private:
  friend class Ui;
  friend class Driver;
  friend class Root;
  Painter(Driver* driver, void* draw_list, Rect clip, float opacity = 1)
      : driver_(driver), draw_list_(draw_list), clip_(clip), opacity_(opacity) {}
  Color fade(Color c) const;
  void push_clip() const;
  void pop_clip() const;
  Driver* driver_ = nullptr;
  void* draw_list_ = nullptr;
  Rect clip_;
  float opacity_ = 1;  // below 1 in disabled regions
};

}  // namespace tarnwick::gui
