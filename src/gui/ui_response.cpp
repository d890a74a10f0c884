/*
 * Adds a tooltip or a mouse cursor to a response that is already there. Both methods return the
 * same response, so calls can be chained, and do nothing without a driver or while the widget is
 * not hovered.
 */
#include <imgui_internal.h>

#include "gui/driver.h"
#include "gui/glue.h"

namespace tarnwick::gui {

const Response& Response::on_hover_text(const WidgetText& text) const {
  if (!driver_ || !hovered) return *this;
  const ImGuiContext& g = *driver_->imgui();
  // Another active widget suppresses the tooltip; this one being active does not.
  if (g.ActiveId != 0 && g.ActiveId != id.value()) return *this;  // not while dragging
  ImGui::BeginTooltip();
  ImGuiWindow* w = ImGui::GetCurrentWindow();
  const float width = driver_->style().spacing.tooltip_width;
  const Vec2 start = vec(w->DC.CursorStartPos);
  Ui tip(driver_, w, Rect{start, {start.x + width, infinity}}, Layout::top_down(), id.with("tip"));
  tip.label(text);
  ImGui::EndTooltip();
  return *this;
}

const Response& Response::on_hover_cursor(CursorIcon icon) const {
  if (driver_ && hovered) driver_->set_cursor(icon);
  return *this;
}

}  // namespace tarnwick::gui
