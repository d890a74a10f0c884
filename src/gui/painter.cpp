/*
 * Draws shapes, images and text into an ImGui draw list and reports each one to the driver as a
 * DrawnItem. The drawing methods share one course: return early if nothing could show, record the
 * item, push the clip, draw, pop the clip. Recorded colours are those the caller gave, while the
 * drawn ones are faded by the painter's opacity. A painter holds plain pointers to the driver and
 * the draw list, so it must not outlive either.
 */
#include "gui/painter.h"

#include <imgui.h>

#include "gui/driver.h"
#include "gui/text_engine.h"

namespace tarnwick::gui {
namespace {

ImVec2 v(Vec2 p) {
  return ImVec2(p.x, p.y);
}
ImU32 col(Color c) {
  return IM_COL32(c.r, c.g, c.b, c.a);
}
ImDrawList* list(void* p) {
  return static_cast<ImDrawList*>(p);
}

}  // namespace

// The clip can only shrink. If the rectangles do not overlap, the new painter draws and records
// nothing. Opacity carries over.
Painter Painter::with_clip_rect(const Rect& rect) const {
  return Painter(driver_, draw_list_, clip_.intersect(rect), opacity_);
}

Color Painter::fade(Color c) const {
  if (opacity_ >= 1) return c;
  // The product is cut to a whole number: alpha 255 at opacity 0.5 gives 127.
  return c.with_alpha(static_cast<std::uint8_t>(c.a * opacity_));
}

void Painter::push_clip() const {
  // The false makes this clip replace the list's current one instead of intersecting with it, so
  // clip_ alone must describe the visible area. Each push needs its pop, or later drawing in the
  // same list keeps this clip.
  list(draw_list_)->PushClipRect(v(clip_.min), v(clip_.max), false);
}
void Painter::pop_clip() const {
  list(draw_list_)->PopClipRect();
}

void Painter::rect_filled(const Rect& rect, float rounding, Color fill) const {
  // Tests the alpha before fading, so a shape that opacity makes invisible is still recorded.
  if (fill.a == 0 || !clip_.is_positive()) return;
  driver_->record({DrawnItem::Kind::Rect, rect, {}, fill, clip_});
  push_clip();
  list(draw_list_)->AddRectFilled(v(rect.min), v(rect.max), col(fade(fill)), rounding);
  pop_clip();
}

void Painter::rect_stroke(const Rect& rect, float rounding, Stroke stroke) const {
  if (stroke.is_none() || !clip_.is_positive()) return;
  // Recorded with the same kind as a filled rectangle; only the colour tells a frame from a fill.
  driver_->record({DrawnItem::Kind::Rect, rect, {}, stroke.color, clip_});
  push_clip();
  list(draw_list_)
      ->AddRect(v(rect.min), v(rect.max), col(fade(stroke.color)), rounding, 0, stroke.width);
  pop_clip();
}

void Painter::line_segment(Vec2 a, Vec2 b, Stroke stroke) const {
  if (stroke.is_none() || !clip_.is_positive()) return;
  // The end points are stored as the corners in the order given, so a horizontal line has a
  // rectangle of zero height.
  driver_->record({DrawnItem::Kind::Line, Rect{a, b}, {}, stroke.color, clip_});
  push_clip();
  // ImGui moves a line half a unit right and down to reach pixel centres; the callers already
  // give the centre line of the stroke, so a 1 pt line at y + 0.5 fills exactly one row.
  const Vec2 back{0.5f, 0.5f};
  list(draw_list_)->AddLine(v(a - back), v(b - back), col(fade(stroke.color)), stroke.width);
  pop_clip();
}

void Painter::circle_filled(Vec2 center, float radius, Color fill) const {
  if (fill.a == 0 || !clip_.is_positive()) return;
  // A circle is recorded by its bounding square: centre (10, 10) with radius 4 gives (6, 6) to
  // (14, 14).
  driver_->record({DrawnItem::Kind::Circle,
                   Rect::from_center_size(center, {2 * radius, 2 * radius}),
                   {},
                   fill,
                   clip_});
  push_clip();
  list(draw_list_)->AddCircleFilled(v(center), radius, col(fade(fill)));
  pop_clip();
}

void Painter::circle_stroke(Vec2 center, float radius, Stroke stroke) const {
  if (stroke.is_none() || !clip_.is_positive()) return;
  driver_->record({DrawnItem::Kind::Circle,
                   Rect::from_center_size(center, {2 * radius, 2 * radius}),
                   {},
                   stroke.color,
                   clip_});
  push_clip();
  // Zero segments lets ImGui choose the number from the radius.
  list(draw_list_)->AddCircle(v(center), radius, col(fade(stroke.color)), 0, stroke.width);
  pop_clip();
}

void Painter::image(const TextureHandle& texture, const Rect& rect, Vec2 uv_min, Vec2 uv_max,
                    Color tint) const {
  if (!texture || !clip_.is_positive()) return;
  driver_->record({DrawnItem::Kind::Image, rect, {}, tint, clip_});
  push_clip();
  list(draw_list_)
      ->AddImage(reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(texture.id())),
                 v(rect.min), v(rect.max), v(uv_min), v(uv_max), col(fade(tint)));
  pop_clip();
}

LaidOutText Painter::lay_out(const TextLayout& layout) const {
  return lay_out_text(driver_->fonts(), layout, layout_limit(driver_->imgui()));
}

LaidOutText Painter::lay_out_single(std::string_view text, const FontId& font, Color color) const {
  return lay_out(TextLayout::single(text, font, color));
}

void Painter::text(Vec2 pos, const LaidOutText& text) const {
  if (text.empty() || !clip_.is_positive()) return;
  // An item has a single colour, so text in several colours is recorded with that of its first
  // glyph, skipping empty rows. Black stands in when no row has glyphs.
  Color first = Color::black();
  for (const auto& row : text.rows)
    if (!row.glyphs.empty()) {
      first = row.glyphs.front().color;
      break;
    }
  driver_->record(
      {DrawnItem::Kind::Text, Rect::from_min_size(pos, text.size), text.text, first, clip_});
  ImDrawList* l = list(draw_list_);
  push_clip();
  // Glyphs are cut from the font atlas, so its texture must be bound while they are drawn and
  // unbound before other shapes follow.
  l->PushTextureID(
      reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(driver_->font_texture())));
  // Each glyph has its own colour, so the opacity is passed along here instead of going through
  // fade.
  draw_text(driver_->fonts(), *l, pos, text, clip_, driver_->pixels_per_point(), opacity_);
  l->PopTextureID();
  pop_clip();
}

}  // namespace tarnwick::gui
