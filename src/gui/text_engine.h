#pragma once
// Internal: laying text out with the baked fonts, and drawing laid-out text.
#include "gui/font_atlas.h"
#include "gui/geometry.h"
#include "gui/text_layout.h"

struct ImDrawList;

namespace tarnwick::gui {

LaidOutText lay_out_text(FontAtlas& fonts, const TextLayout& layout);

// Glyph quads snapped to the pixel grid, skipping what lies outside `clip`.
void draw_text(FontAtlas& fonts, ImDrawList& list, Vec2 pos, const LaidOutText& text,
               const Rect& clip, float pixels_per_point, float opacity = 1);

}  // namespace tarnwick::gui
