#include "app/ui/small_widgets.h"

#include <algorithm>
#include <string>

#include "gui/palette.h"

namespace tarnwick {

gui::TextLayout icon_text(std::string_view glyph, std::string_view label, gui::Color color) {
  gui::TextLayout layout;
  layout.append(glyph, 0, {icons_font(15), color, 0});
  if (!label.empty()) layout.append(label, 7, {gui::FontId::proportional(14), color, 0});
  return layout;
}

bool toggle_button(gui::Ui& ui, bool on, std::string_view glyph, std::string_view label,
                   std::string_view hover_text) {
  const gui::Button button = gui::Button(icon_text(glyph, label, palette::dark_text))
                                 .with_fill(on ? palette::light_blue : gui::Color::transparent())
                                 .with_min_size({32, 30});
  const gui::Response response = ui.add(button);
  response.on_hover_text(gui::RichText(hover_text));
  return response.clicked;
}

void grid_row(gui::Ui& ui, std::string_view caption, std::string_view value, bool selectable) {
  ui.add(gui::Label(gui::RichText(caption)
                        .with_font(gui::FontId::proportional(13))
                        .with_color(palette::grey_text)));
  ui.add(gui::Label(gui::RichText(value)
                        .with_font(gui::FontId::proportional(13))
                        .with_color(palette::dark_text))
             .with_wrap(true)
             .with_selectable(selectable));
  ui.end_row();
}

void vertical_separator(gui::Ui& ui) {
  ui.add_space(4);
  const gui::Rect rect = ui.allocate_space({1, 22});
  ui.painter().rect_filled(rect, 0, palette::border);
  ui.add_space(4);
}

float paint_badge(const gui::Painter& painter, float x, float y, std::string_view text,
                  gui::Color fill, gui::Color text_color) {
  const gui::LaidOutText laid = painter.lay_out_single(text, strong_font(11), text_color);
  const float w = laid.size.x;
  const float h = laid.size.y;
  painter.rect_filled({{x, y - 9}, {x + w + 10, y + 9}}, 4, fill);
  if (!laid.empty()) painter.text({x + 5, y - h / 2}, laid);
  return w + 10;
}

gui::RichText heading_text(std::string_view text) {
  return gui::RichText(text).with_font(strong_font(17)).with_color(palette::dark_text);
}

void card_caption(gui::Ui& ui, std::string_view text) {
  ui.label(gui::RichText(text).with_font(strong_font(13)).with_color(palette::grey_text));
  ui.add_space(2);
}

float paint_cell_text(const gui::Painter& painter, const gui::Rect& cell, std::string_view text,
                      const gui::FontId& font, gui::Color color) {
  const float width = cell.width();
  if (text.empty() || width < 4) return 0;
  gui::TextLayout layout = gui::TextLayout::single(text, font, color);
  layout.wrap = gui::TextWrapping::truncate_at(width);
  const gui::LaidOutText laid = painter.lay_out(layout);
  if (laid.empty()) return 0;
  const float top = (cell.min.y + cell.max.y) / 2 - laid.size.y / 2;
  painter.text({cell.min.x, top}, laid);
  return std::min(laid.size.x, width);
}

gui::Button accent_button(std::string_view text) {
  return gui::Button(
             gui::RichText(text).with_style(gui::TextStyle::Button).with_color(palette::white))
      .with_fill(palette::accent)
      .with_stroke({1, palette::accent})
      .with_min_size({96, 30});
}

}  // namespace tarnwick
