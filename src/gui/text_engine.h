#pragma once
// Internal: laying text out with the baked fonts, and drawing laid-out text.
#include "gui/font_atlas.h"
#include "gui/geometry.h"
#include "gui/text_layout.h"

struct ImDrawList;
struct ImGuiContext;

namespace tarnwick::gui {

// `visible`: the size of the area the text can show in (the window); nothing beyond it is
// laid out, from the text's origin on.
LaidOutText lay_out_text(FontAtlas& fonts, const TextLayout& layout,
                         Vec2 visible = {infinity, infinity});
// The window's size as the limit of a layout (unlimited before the window has one).
Vec2 layout_limit(const ImGuiContext* imgui);

// Glyph quads snapped to the pixel grid, skipping what lies outside `clip`.
void draw_text(FontAtlas& fonts, ImDrawList& list, Vec2 pos, const LaidOutText& text,
               const Rect& clip, float pixels_per_point, float opacity = 1);

}  // namespace tarnwick::gui
