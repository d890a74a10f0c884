/*
 * Turns either kind of widget text, a ready layout or rich text, into laid-out text. A ready
 * layout keeps its own fonts and wrapping, while rich text becomes a single section whose unset
 * properties come from the widget's defaults. has_own_color tells a widget whether it may recolour
 * the result.
 */
#include "gui/driver.h"
#include "gui/text_engine.h"
#include "gui/ui.h"

namespace tarnwick::gui {

LaidOutText Ui::lay_out_widget_text(const WidgetText& text, TextStyle default_style,
                                    Color default_color, float wrap_width) const {
  const Vec2 visible = layout_limit(driver_->imgui());
  if (const auto* layout = std::get_if<TextLayout>(&text)) {
    if (!layout->color_from_widget) return lay_out_text(driver_->fonts(), *layout, visible);
    // Recoloured in a copy, since the caller's layout is const; default_style and wrap_width have
    // no effect on ready layouts.
    TextLayout copy = *layout;
    for (auto& s : copy.sections) s.format.color = default_color;
    return lay_out_text(driver_->fonts(), copy, visible);
  }
  const RichText& rt = std::get<RichText>(text);
  FontId font = style().font(rt.style.value_or(default_style));
  if (rt.size) font.size = *rt.size;
  if (rt.family) font.family = *rt.family;
  TextLayout l = TextLayout::single(rt.text, font, rt.color.value_or(default_color));
  l.wrap.max_width = wrap_width;
  return lay_out_text(driver_->fonts(), l, visible);
}

// Whether a widget text brings its own colour (else the widget's state decides).
bool has_own_color(const WidgetText& text) {
  if (const auto* rt = std::get_if<RichText>(&text)) return rt->color.has_value();
  return !std::get<TextLayout>(text).color_from_widget;
}

}  // namespace tarnwick::gui
