#pragma once
#include "gui/geometry.h"

// The colours of the light look that every page shares.
namespace tarnwick::palette {

inline constexpr gui::Color dark_text = gui::Color::hex(0x23262b);
inline constexpr gui::Color grey_text = gui::Color::hex(0x6b7079);
inline constexpr gui::Color light_grey = gui::Color::hex(0xa0a5ae);
inline constexpr gui::Color border = gui::Color::hex(0xdee0e5);
inline constexpr gui::Color bar_fill = gui::Color::hex(0xf7f8fa);
inline constexpr gui::Color accent = gui::Color::hex(0x1155cc);
inline constexpr gui::Color light_blue = gui::Color::hex(0xdbe8fc);
inline constexpr gui::Color green = gui::Color::hex(0x2e7d32);
inline constexpr gui::Color orange = gui::Color::hex(0xe65100);
inline constexpr gui::Color red = gui::Color::hex(0xc62828);
inline constexpr gui::Color white = gui::Color::hex(0xffffff);
inline constexpr gui::Color badge_grey = gui::Color::hex(0xedeef2);  // country badges
// Widgets: the fill of a hovered or open button and of a field, the frames of a hovered and of
// a pressed widget.
inline constexpr gui::Color widget_fill = gui::Color::hex(0xe8eaee);
inline constexpr gui::Color hover_frame = gui::Color::hex(0xcdd0d6);
inline constexpr gui::Color pressed_frame = gui::Color::hex(0xbec2c9);
// Rows: a group row, a hovered row, the selected row (and selected text), the line under a
// connection row.
inline constexpr gui::Color group_fill = gui::Color::hex(0xf6f7f9);
inline constexpr gui::Color hover_fill = gui::Color::hex(0xf2f4f7);
inline constexpr gui::Color selected_fill = gui::Color::hex(0xe4eefd);
inline constexpr gui::Color row_line = gui::Color::hex(0xf0f1f4);

}  // namespace tarnwick::palette
