/*
 * Supplies the built-in light look and the lookup from a text style to its font. light() fills a
 * fresh Style by value, so a caller can change its copy without touching later ones, and font()
 * reads whatever map the copy then holds.
 */
#include "gui/style.h"

namespace tarnwick::gui {
namespace {

Color gray(std::uint8_t v) {
  return Color::rgba(v, v, v, 255);
}

}  // namespace

Style Style::light() {
  Style s;
  s.text_styles = {
      {TextStyle::Small, FontId::proportional(10)},  {TextStyle::Body, FontId::proportional(13)},
      {TextStyle::Button, FontId::proportional(13)}, {TextStyle::Heading, FontId::proportional(18)},
      {TextStyle::Monospace, FontId::monospace(13)},
  };
  s.spacing.item_spacing = {8, 3};
  s.spacing.button_padding = {4, 1};
  s.spacing.interact_size = {40, 18};
  s.spacing.menu_margin = Margin::same(6);
  s.spacing.icon_width = 14;
  s.spacing.icon_spacing = 4;
  s.spacing.tooltip_width = 500;

  Widgets& w = s.visuals.widgets;
  // These lists are positional: fill, weak fill, frame stroke, rounding, text stroke, expansion.
  // Reordering the fields of WidgetVisuals would silently swap values of the same type.
  w.noninteractive = {gray(248), gray(248), {1, gray(190)}, 2, {1, gray(80)}, 0};
  w.inactive = {gray(230), gray(230), Stroke::none(), 2, {1, gray(60)}, 0};
  w.hovered = {gray(220), gray(220), {1, gray(105)}, 3, {1.5f, Color::black()}, 1};
  w.active = {gray(165), gray(165), {1, Color::black()}, 2, {2, Color::black()}, 1};
  w.open = {gray(220), gray(220), {1, gray(160)}, 2, {1, Color::black()}, 0};
  s.visuals.selection = {Color::rgba(144, 209, 255, 255), {1, Color::rgba(0, 83, 125, 255)}};
  s.visuals.hyperlink_color = Color::rgba(0, 155, 255, 255);
  s.visuals.faint_bg_color = gray(245);
  s.visuals.extreme_bg_color = Color::white();
  s.visuals.window_stroke = {1, gray(190)};
  s.visuals.window_fill = gray(248);
  s.visuals.window_rounding = 6;
  s.visuals.menu_rounding = 6;
  s.visuals.panel_fill = gray(248);
  s.visuals.text_cursor = {2, Color::black()};
  s.visuals.modal_backdrop = Color::rgba(0, 0, 0, 100);
  return s;
}

FontId Style::font(TextStyle s) const {
  // Uses find because the map may lack a style, for example in a default-made Style; the fallback
  // sizes match light()'s body and monospace entries.
  if (auto it = text_styles.find(s); it != text_styles.end()) return it->second;
  return s == TextStyle::Monospace ? FontId::monospace(13) : FontId::proportional(13);
}

}  // namespace tarnwick::gui
