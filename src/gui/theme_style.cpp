/*
 * Turns a base style into the program's look and installs it over the toolkit's light style.
 * program_style works on its own copy and overwrites chosen fields, so whatever it does not set
 * keeps the base's value. Colours come from the shared palette.
 */
#include "gui/palette.h"
#include "gui/theme.h"

namespace tarnwick::gui {

Style program_style(Style s) {
  // These four fonts also stand in interface_fonts, the list baked up front; a size changed here
  // needs its entry there too.
  s.text_styles[TextStyle::Small] = FontId::proportional(12);
  s.text_styles[TextStyle::Body] = FontId::proportional(14);
  s.text_styles[TextStyle::Button] = FontId::proportional(14);
  s.text_styles[TextStyle::Heading] = FontId::named(20, "strong");

  s.spacing.item_spacing = {6, 4};
  s.spacing.button_padding = {8, 5};
  s.spacing.interact_size.y = 28;
  s.spacing.menu_margin = Margin::same(6);

  const Color dark = palette::dark_text;
  Widgets& w = s.visuals.widgets;
  w.noninteractive.bg_stroke = {1, palette::border};
  w.noninteractive.fg_stroke = {1, dark};
  w.noninteractive.rounding = 6;

  w.inactive.bg_stroke = Stroke::none();
  w.inactive.fg_stroke = {1, dark};
  w.inactive.bg_fill = palette::widget_fill;
  w.inactive.weak_bg_fill = Color::transparent();
  w.inactive.rounding = 6;

  w.hovered.bg_stroke = {1, palette::hover_frame};
  w.hovered.fg_stroke = {1.5f, dark};
  w.hovered.bg_fill = palette::widget_fill;
  w.hovered.weak_bg_fill = palette::widget_fill;
  w.hovered.rounding = 6;
  w.hovered.expansion = 0;

  // Differs from hovered only in frame colour and fills; equal rounding and zero expansion keep
  // the shape steady while pressing.
  w.active.bg_stroke = {1, palette::pressed_frame};
  w.active.fg_stroke = {1.5f, dark};
  w.active.bg_fill = palette::border;
  w.active.weak_bg_fill = palette::border;
  w.active.rounding = 6;
  w.active.expansion = 0;

  // Strokes are not set for the open state, so they stay those of the base style.
  w.open.bg_fill = palette::widget_fill;
  w.open.weak_bg_fill = palette::widget_fill;
  w.open.rounding = 6;

  Visuals& v = s.visuals;
  v.window_stroke = {1, palette::border};
  v.window_fill = Color::white();
  v.window_rounding = 10;
  v.menu_rounding = 8;
  v.panel_fill = palette::bar_fill;
  v.text_cursor = {2, dark};
  v.selection = {palette::selected_fill, {1.5f, palette::accent}};
  v.hyperlink_color = palette::accent;
  v.faint_bg_color = palette::badge_grey;
  v.extreme_bg_color = Color::white();
  return s;
}

void install_style(const Context& ctx) {
  ctx.set_style(program_style(Style::light()));
}

}  // namespace tarnwick::gui
