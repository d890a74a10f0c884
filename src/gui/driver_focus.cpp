// Keyboard focus: focus requests by identity, the edited text field, and the focus that Tab
// and Shift+Tab move through buttons, rows and fields. The toolkit's own navigation is off
// (it would take Space and Enter before the UI hook sees them), so this is ours.
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>

#include "gui/driver.h"

namespace tarnwick::gui {

void Driver::set_focus_request(Id id) {
  focus_request_ = id;
  focus_request_age_ = 0;
}

void Driver::note_focused_field(Id id, const std::string& text) {
  focused_field_ = id;
  focused_field_text_ = text;
  focused_field_imgui_ = text_field_imgui_id(id);
}

Id Driver::focused() const {
  if (!focus_request_.is_none()) return focus_request_;
  if (focused_field_imgui_ != 0 && imgui_->ActiveId == focused_field_imgui_) return focused_field_;
  return keyboard_focus_;
}

bool Driver::focusable(Id id, const Rect& rect, const Painter& painter, bool text_field) {
  const bool in_modal = modal_depth_ > 0;
  // Under a modal area nothing takes the focus.
  if (modal_was_shown_ && !in_modal) return false;
  focus_order_.push_back({id, text_field, in_modal});
  if (text_field || id.is_none() || id != keyboard_focus_) return false;
  focus_mark_ = FocusMark{painter, rect, id};
  return true;
}

bool Driver::take_activation() {
  const int space = input_.consume_key(Modifiers::none(), Key::Space);
  const int enter = input_.consume_key(Modifiers::none(), Key::Enter);
  if (space + enter == 0) return false;
  ++keyboard_activations_;
  return true;
}

void Driver::move_keyboard_focus(bool backwards) {
  std::vector<Focusable> order;
  for (const Focusable& f : focus_order_)
    if (modals_shown_.empty() || f.in_modal) order.push_back(f);
  if (order.empty()) return;
  const bool editing = focused_field_imgui_ != 0 && imgui_->ActiveId == focused_field_imgui_;
  const Id current = !focus_request_.is_none() ? focus_request_
                     : editing                 ? focused_field_
                                               : keyboard_focus_;
  const auto at =
      std::find_if(order.begin(), order.end(), [&](const Focusable& f) { return f.id == current; });
  const std::size_t n = order.size();
  std::size_t next = 0;
  if (at == order.end()) {
    next = backwards ? n - 1 : 0;
  } else {
    const auto i = static_cast<std::size_t>(at - order.begin());
    next = backwards ? (i + n - 1) % n : (i + 1) % n;
  }
  const Focusable& target = order[next];
  if (editing && target.id != focused_field_) ImGui::ClearActiveID();
  focus_request_ = Id();
  if (target.text_field) {
    keyboard_focus_ = Id();
    set_focus_request(target.id);
  } else {
    keyboard_focus_ = target.id;
  }
  repaint_next_frame();
}

void Driver::finish_keyboard_focus() {
  // A focused widget that was not drawn in this frame is gone (or under a modal area).
  const bool drawn = std::any_of(focus_order_.begin(), focus_order_.end(), [&](const Focusable& f) {
    return f.id == keyboard_focus_ && (modals_shown_.empty() || f.in_modal);
  });
  if (!drawn) keyboard_focus_ = Id();
  for (const KeyPress& p : input_.presses_) {
    if (p.key != Key::Tab || p.modifiers.ctrl || p.modifiers.alt) continue;
    move_keyboard_focus(p.modifiers.shift);
  }
  if (focus_mark_ && focus_mark_->id == keyboard_focus_) {
    const WidgetVisuals& vis = style_.visuals.widgets.inactive;
    focus_mark_->painter.rect_stroke(focus_mark_->rect, vis.rounding,
                                     style_.visuals.selection.stroke);
  }
  modal_was_shown_ = !modals_shown_.empty();
}

}  // namespace tarnwick::gui
