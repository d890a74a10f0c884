#pragma once
// Internal: conversions to the toolkit's types and helpers shared by the widgets.
#include <imgui.h>

#include "gui/geometry.h"
#include "gui/style.h"
#include "gui/ui.h"

namespace tarnwick::gui {

inline ImVec2 im(Vec2 p) {
  return ImVec2(p.x, p.y);
}
inline Vec2 vec(ImVec2 p) {
  return {p.x, p.y};
}
inline ImU32 im_col(Color c) {
  return IM_COL32(c.r, c.g, c.b, c.a);
}

// The widget look for a response: disabled widgets look non-interactive.
inline const WidgetVisuals& visuals_for(const Style& style, const Response& r, bool open = false) {
  const Widgets& w = style.visuals.widgets;
  if (!r.enabled) return w.noninteractive;
  if (open) return w.open;
  if (r.held || r.has_focus) return w.active;
  if (r.hovered) return w.hovered;
  return w.inactive;
}

bool has_own_color(const WidgetText& text);
// The whole text of a widget text.
inline std::string plain_text(const WidgetText& text) {
  if (const auto* rt = std::get_if<RichText>(&text)) return rt->text;
  return std::get<TextLayout>(text).text();
}

// Recolours glyphs that take their colour from the widget.
inline void set_text_color(LaidOutText& text, Color c) {
  for (auto& row : text.rows)
    for (auto& g : row.glyphs) g.color = c;
}

// A button in the given region; `open` draws it in the open state (its popup is shown).
Response draw_button(Ui& ui, const Button& button, bool open);

}  // namespace tarnwick::gui
