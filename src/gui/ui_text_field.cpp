/*
 * Places the toolkit's text input in a rectangle given by the layout and paints the frame and the
 * text cursor itself. A focus request held by the driver is turned into an activation before the
 * input call, since that call acts on it in the same frame. Afterwards the item's state fills the
 * response, which selects the frame's look, and the text of a focused field is handed to the
 * driver. The style, font and id pushed before the input call have to be popped in matching
 * number.
 */
#include <algorithm>
#include <cfloat>

#include <imgui_internal.h>

#include "gui/driver.h"
#include "gui/glue.h"

#include <imgui_stdlib.h>

namespace tarnwick::gui {

Response Ui::add(const TextField& field) {
  const Style& st = style();
  const FontId font_id = field.font.value_or(st.font(TextStyle::Body));
  const Margin margin = field.margin.value_or(Margin::symmetric(4, 2));
  const float avail = available_width();
  // A negative desired width means all the available width; other values are capped at it.
  const float width = field.desired_width < 0 ? avail : std::min(field.desired_width, avail);
  const float height =
      std::max(font_id.size + margin.top + margin.bottom, st.spacing.interact_size.y);
  const Id id = field.id.is_none() ? next_auto_id() : field.id;
  const Rect rect = place({width, height});

  Response r;
  r.driver_ = driver_;
  r.id = id;
  r.rect = rect;
  r.enabled = enabled_;
  ImGuiContext& g = *driver_->imgui();
  const BakedFont font = driver_->font(font_id);
  std::string& text = *field.text;
  for (std::size_t i = 0; i < text.size();) {
    unsigned int c = 0;
    const int n = ImTextCharFromUtf8(&c, text.data() + i, text.data() + text.size());
    // Characters outside ASCII are reported to the fonts before the field is drawn.
    if (c >= 0x80) driver_->fonts().want_glyph(c);
    // Moving on by at least one byte ends the loop even when the decoder consumes nothing.
    i += n > 0 ? static_cast<std::size_t>(n) : 1;
  }

  const std::uint32_t imgui_id = text_field_imgui_id(id);
  const bool focus_now = driver_->focus_request() == id;
  ImGui::SetCursorScreenPos(im(rect.min));
  if (font.font) ImGui::PushFont(font.font);
  // The vertical padding centres the line: a height of 24 with font size 14 leaves 5 above and
  // below.
  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding,
                      ImVec2(margin.left, std::max(0.0f, (height - font_id.size) / 2)));
  ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, st.visuals.widgets.inactive.rounding);
  ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 0.0f);
  ImGui::SetNextItemWidth(width);
  // The toolkit derives the item's id from this pushed id and the label below. imgui_id has to
  // equal the result, or the comparisons with ActiveId and the activation would miss the field.
  ImGui::PushOverrideID(id.value());
  // A disabled field leaves the request standing.
  if (focus_now && enabled_) {
    // Becomes the edited field in this very frame.
    if (g.ActiveId != imgui_id) g.NavActivateInputId = imgui_id;
    driver_->clear_focus_request();
  }
  // The toolkit edits its own copy and writes it back every frame; a text the program changed
  // while the field was being edited (Esc emptying the filter) is taken over by starting the
  // edit anew from it.
  if (g.ActiveId == imgui_id && driver_->edited_text(id) && text != *driver_->edited_text(id)) {
    ImGui::ClearActiveID();
    g.NavActivateInputId = imgui_id;
  }
  // FLT_MAX marks the position as unset. If the input call draws a text cursor it stores a
  // position here, which is read back below to paint the cursor in the style's stroke.
  g.PlatformImePos = ImVec2(FLT_MAX, FLT_MAX);
  r.changed = ImGui::InputTextWithHint("##text_field", field.hint.c_str(), &text);
  // An activation the input did not use up is dropped, so it cannot take effect later.
  if (g.NavActivateInputId == imgui_id) g.NavActivateInputId = 0;
  ImGui::PopID();
  // These queries refer to the item submitted last, so no other item may come between the input
  // call and them.
  r.has_focus = ImGui::IsItemActive();
  r.gained_focus = ImGui::IsItemActivated();
  r.lost_focus = ImGui::IsItemDeactivated();
  r.hovered = ImGui::IsItemHovered();
  const ImVec2 cursor = g.PlatformImePos;
  ImGui::PopStyleVar(3);
  if (font.font) ImGui::PopFont();
  if (r.has_focus) driver_->note_focused_field(id, text);
  // Only enabled fields are registered as focusable.
  if (enabled_) driver_->focusable(id, rect, painter(), true);

  // The frame by state, and a text cursor of the style's width.
  const Painter p = painter();
  const WidgetVisuals& vis = visuals_for(st, r);
  const Stroke frame = r.has_focus ? st.visuals.selection.stroke : vis.bg_stroke;
  p.rect_stroke(rect.expand(vis.expansion), vis.rounding, frame);
  if (r.has_focus && cursor.x != FLT_MAX) {
    const float x = cursor.x + 1;
    // Clipping to the field keeps the text cursor from being painted outside it.
    p.with_clip_rect(rect).line_segment({x, cursor.y + 0.5f}, {x, cursor.y + font_id.size - 1.5f},
                                        st.visuals.text_cursor);
  }
  // An empty field is recorded with its hint, the text it shows.
  driver_->record({DrawnItem::Kind::TextField, rect, text.empty() ? field.hint : text,
                   st.visuals.widgets.noninteractive.fg_stroke.color, p.clip_rect()});
  return r;
}

}  // namespace tarnwick::gui
