#pragma once
#include <string_view>

#include "gui/ui.h"

namespace tarnwick {

// Font families besides the proportional one.
inline constexpr std::string_view strong_family = "strong";
inline constexpr std::string_view icons_family = "icons";

inline gui::FontId strong_font(float size) {
  return gui::FontId::named(size, strong_family);
}
inline gui::FontId icons_font(float size) {
  return gui::FontId::named(size, icons_family);
}

// A glyph of the icon font, followed by a label when one is given.
gui::TextLayout icon_text(std::string_view glyph, std::string_view label, gui::Color color);

// A framed glyph button that is tinted while on; true when clicked in this frame.
bool toggle_button(gui::Ui& ui, bool on, std::string_view glyph, std::string_view label,
                   std::string_view hover_text);

// A grey caption and a dark value in one row of a grid; ends the row.
void grid_row(gui::Ui& ui, std::string_view caption, std::string_view value, bool selectable);

// A thin upright line between the items of a bar.
void vertical_separator(gui::Ui& ui);

// A small rounded badge with its left edge at x, centred on y; returns its width.
float paint_badge(const gui::Painter& painter, float x, float y, std::string_view text,
                  gui::Color fill, gui::Color text_color);

gui::RichText heading_text(std::string_view text);

// The grey bold caption of a card.
void card_caption(gui::Ui& ui, std::string_view text);

// One line of text in the cell, cut with "…" when it does not fit, centred vertically;
// returns the width drawn.
float paint_cell_text(const gui::Painter& painter, const gui::Rect& cell, std::string_view text,
                      const gui::FontId& font, gui::Color color);

// The white-on-blue button of a page's main action.
gui::Button accent_button(std::string_view text);

}  // namespace tarnwick
