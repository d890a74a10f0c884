#include <imgui_internal.h>

#include "gui/driver.h"
#include "gui/glue.h"

namespace tarnwick::gui {
namespace {

constexpr ImGuiWindowFlags popup_flags = ImGuiWindowFlags_AlwaysAutoResize |
                                         ImGuiWindowFlags_NoTitleBar |
                                         ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoMove;

}  // namespace

void Ui::menu_scope(const Content& content, Id popup_id, bool root_menu, float min_width) {
  ImGuiContext& g = *driver_->imgui();
  ImGuiWindow* w = ImGui::GetCurrentWindow();
  const int level = g.BeginPopupStack.Size - 1;
  // The menu under the pointer takes the focus, so that its entries react (a menu and its
  // submenu are separate popups). Only the focus moves: focusing the window as a click does
  // would also close the submenu that the pointer is opening from this menu.
  if (g.HoveredWindow == w && g.NavWindow != w) g.NavWindow = w;
  // Entries take the width of the widest one (known from the frame before).
  const float width = std::max(min_width, w->ContentSize.x);
  const Vec2 start = vec(w->DC.CursorStartPos);
  Ui menu(driver_, w, Rect{start, {start.x + width, infinity}}, Layout::top_down_justified(),
          popup_id);
  menu.menu_level_ = root_menu ? level : menu_level_;
  menu.enabled_ = enabled_;
  if (min_width > 0) menu.set_min_width(min_width);
  const int activations = driver_->keyboard_activations();
  content(menu);
  // An entry pressed from the keyboard (not one that opens a submenu) closes it too.
  const bool pressed_by_key = driver_->keyboard_activations() != activations;
  const int root_level = menu.menu_level_;
  const bool over_entry = driver_->submenu_hovered().count(level) > 0;
  const bool hovered_here = g.HoveredWindow == w;
  // A submenu closes when the pointer moves to another entry of this menu.
  if (hovered_here && !over_entry && g.OpenPopupStack.Size > level + 1)
    ImGui::ClosePopupToLevel(level + 1, true);
  // Any click on an entry closes the whole menu, once the entry has acted.
  const bool clicked_here = hovered_here && g.IO.MouseReleased[0] && !over_entry;
  if (clicked_here || pressed_by_key || driver_->menus_to_close().count(root_level)) {
    driver_->menus_to_close().insert(root_level);
    if (root_menu) ImGui::ClosePopupToLevel(root_level, true);
  }
}

Response Ui::menu_button(const MenuButton& mb, const Content& menu) {
  const Id popup_id = id_.with(auto_ids_ + 1).with("menu");
  const bool open = ImGui::IsPopupOpen(popup_id.value(), ImGuiPopupFlags_None);
  const Response r = draw_button(*this, mb.button, open);
  // A click on the button while the menu is open only closes it (the press outside the
  // popup already did).
  if (r.clicked && !open) ImGui::OpenPopupEx(popup_id.value(), ImGuiPopupFlags_None);
  if (ImGui::IsPopupOpen(popup_id.value(), ImGuiPopupFlags_None)) {
    ImGui::SetNextWindowPos(im(r.rect.left_bottom() + Vec2{0, 2}));
    if (ImGui::BeginPopupEx(popup_id.value(), popup_flags)) {
      menu_scope(menu, popup_id, true, mb.min_popup_width);
      ImGui::EndPopup();
    }
  }
  return r;
}

Response Ui::submenu(const WidgetText& text, const Content& menu) {
  ImGuiContext& g = *driver_->imgui();
  const float arrow = 14;
  Button b(text);
  b.min_size = {0, 0};
  const int activations = driver_->keyboard_activations();
  const Response r = draw_button(*this, b, false);
  // Pressed from the keyboard it opens the submenu, which must not close the menu.
  driver_->set_keyboard_activations(activations);
  // The arrow at the entry's right end.
  const Painter p = painter();
  const Vec2 c{r.rect.max.x - arrow / 2 - 2, r.rect.center().y};
  const Color col = style().visuals.widgets.inactive.fg_stroke.color;
  p.line_segment({c.x - 2, c.y - 4}, {c.x + 2, c.y}, {1.5f, col});
  p.line_segment({c.x + 2, c.y}, {c.x - 2, c.y + 4}, {1.5f, col});
  const Id popup_id = r.id.with("submenu");
  const int level = g.BeginPopupStack.Size;  // the level the submenu opens at
  if (r.hovered) driver_->submenu_hovered().insert(level - 1);
  bool open = ImGui::IsPopupOpen(popup_id.value(), ImGuiPopupFlags_None);
  if ((r.hovered || r.clicked) && !open) {
    ImGui::OpenPopupEx(popup_id.value(), ImGuiPopupFlags_None);
    open = true;
  }
  if (open) {
    const float margin = style().spacing.menu_margin.top;
    ImGui::SetNextWindowPos(im(r.rect.right_top() + Vec2{margin, -margin}));
    if (ImGui::BeginPopupEx(popup_id.value(), popup_flags)) {
      menu_scope(menu, popup_id, false, 0);
      ImGui::EndPopup();
    }
  }
  return r;
}

void Ui::close_menu() {
  if (menu_level_ >= 0) driver_->menus_to_close().insert(menu_level_);
}

void Response::context_menu(const std::function<void(Ui&)>& menu) const {
  if (!driver_) return;
  const Id popup_id = id.with("context");
  if (secondary_clicked) ImGui::OpenPopupEx(popup_id.value(), ImGuiPopupFlags_None);
  if (!ImGui::IsPopupOpen(popup_id.value(), ImGuiPopupFlags_None)) return;
  if (ImGui::BeginPopupEx(popup_id.value(), popup_flags)) {
    Ui host(driver_, ImGui::GetCurrentWindow(), rect, Layout::top_down(), popup_id);
    host.menu_scope(menu, popup_id, true, 0);
    ImGui::EndPopup();
  }
}

}  // namespace tarnwick::gui
