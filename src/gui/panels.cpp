/*
 * Divides the screen among panels, each an undecorated ImGui window whose content callback draws
 * through a Ui. An edge panel cuts its strip off available_ before its content runs, and the
 * central panel fills what is left, so the order of calls decides the layout and the central panel
 * comes last. Sizes live in the driver's memory under the panel's Id; measured or dragged sizes
 * take effect in the next frame. Modals stand apart from this: they are ImGui popups centred on
 * the screen.
 */
#include "gui/panels.h"

#include <cmath>
#include <cstdio>

#include <imgui_internal.h>

#include "gui/driver.h"
#include "gui/glue.h"

namespace tarnwick::gui {
namespace {

constexpr ImGuiWindowFlags panel_flags =
    ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize |
    ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus |
    ImGuiWindowFlags_NoScrollWithMouse | ImGuiWindowFlags_NoScrollbar |
    ImGuiWindowFlags_NoNavInputs | ImGuiWindowFlags_NoNavFocus;

// Opens the window and leaves it open; the caller must close it with ImGui::End.
ImGuiWindow* begin_panel_window(const char* name, const Rect& r, Color fill) {
  ImGui::SetNextWindowPos(im(r.min));
  ImGui::SetNextWindowSize(im(r.size()));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
  ImGui::PushStyleColor(ImGuiCol_WindowBg, ImGui::ColorConvertU32ToFloat4(im_col(fill)));
  ImGui::Begin(name, nullptr, panel_flags);
  // Begin has already taken over the padding, rounding, border and background, so the overrides
  // are removed before the content runs and do not reach windows opened inside it. The count must
  // match the three pushes above.
  ImGui::PopStyleColor();
  ImGui::PopStyleVar(3);
  return ImGui::GetCurrentWindow();
}

}  // namespace

Input& Root::input() const {
  return driver_->input();
}
Context Root::ctx() const {
  return driver_->context();
}
const Style& Root::style() const {
  return driver_->style();
}
Rect Root::screen_rect() const {
  const ImVec2 s = driver_->imgui()->IO.DisplaySize;
  return {{0, 0}, {s.x, s.y}};
}

void Root::top_panel(Id id, const PanelOptions& options, const Ui::Content& content) {
  edge_panel(Edge::Top, id, options, content);
}
void Root::bottom_panel(Id id, const PanelOptions& options, const Ui::Content& content) {
  edge_panel(Edge::Bottom, id, options, content);
}
void Root::side_panel(Side side, Id id, const PanelOptions& options, const Ui::Content& content) {
  edge_panel(side == Side::Left ? Edge::Left : Edge::Right, id, options, content);
}

void Root::edge_panel(Edge edge, Id id, const PanelOptions& o, const Ui::Content& content) {
  // The entry is read now and written after the content has run, so it must stay in place while
  // the callback executes.
  PanelMemory& m = driver_->panel(id);
  const bool across = edge == Edge::Top || edge == Edge::Bottom;
  const float room = across ? available_.height() : available_.width();
  // Top and bottom panels are as high as their content was last frame, or higher if dragged so.
  // Side panels ignore the content: the dragged width, else the default, else 200.
  float size = across ? std::max(m.content_size, m.size)
                      : (m.size > 0 ? m.size : (o.default_size > 0 ? o.default_size : 200));
  // Later limits win: the maximum over the minimum, and the room left over both. A minimum of 150
  // with 100 points of room gives 100, and with no room the panel has size 0.
  size = std::min(std::max(size, o.min_size), o.max_size);
  size = std::max(0.0f, std::min(size, room));
  Rect r = available_;
  // The panel and the remaining area share the cut. With y from 0 to 760 left, a top panel of 40
  // takes 0 to 40 and leaves 40 to 760.
  switch (edge) {
    case Edge::Top:
      r.max.y = r.min.y + size;
      available_.min.y = r.max.y;
      break;
    case Edge::Bottom:
      r.min.y = r.max.y - size;
      available_.max.y = r.min.y;
      break;
    case Edge::Left:
      r.max.x = r.min.x + size;
      available_.min.x = r.max.x;
      break;
    case Edge::Right:
      r.min.x = r.max.x - size;
      available_.max.x = r.min.x;
      break;
  }
  char name[32];
  // The name comes from the Id, so ImGui finds the same window in each frame. With 8 hex digits it
  // takes 17 bytes including the terminator.
  std::snprintf(name, sizeof name, "##panel_%08x", id.value());
  ImGuiWindow* w = begin_panel_window(name, r, o.frame.fill);
  Ui ui(driver_, w, o.frame.inner_margin.shrink(r), Layout::top_down(), id);
  content(ui);
  if (across) {
    const float used =
        ui.min_rect().height() + o.frame.inner_margin.top + o.frame.inner_margin.bottom;
    // Content 50 high with margins of 4 and 4 needs 58. This frame keeps the old height, and the
    // repaint applies the new one. The tolerance keeps tiny rounding differences from causing
    // repaints without end.
    if (std::abs(used - m.content_size) > 0.25f) {
      m.content_size = used;
      driver_->repaint_next_frame();
    }
  }
  // Made after the content and clipped to the whole panel, so frame and separator lie over the
  // content and reach into the margins.
  const Painter p(driver_, w->DrawList, r);
  p.rect_stroke(r, o.frame.rounding, o.frame.stroke);
  if (o.separator) {
    // The separator runs along the edge facing the remaining area. Its centre is half a point
    // inside, so a 1 pt line stays within the panel's own clip.
    const Stroke s = driver_->style().visuals.widgets.noninteractive.bg_stroke;
    switch (edge) {
      case Edge::Top:
        p.line_segment({r.min.x, r.max.y - 0.5f}, {r.max.x, r.max.y - 0.5f}, s);
        break;
      case Edge::Bottom:
        p.line_segment({r.min.x, r.min.y + 0.5f}, {r.max.x, r.min.y + 0.5f}, s);
        break;
      case Edge::Left:
        p.line_segment({r.max.x - 0.5f, r.min.y}, {r.max.x - 0.5f, r.max.y}, s);
        break;
      case Edge::Right:
        p.line_segment({r.min.x + 0.5f, r.min.y}, {r.min.x + 0.5f, r.max.y}, s);
        break;
    }
  }
  if (o.resizable) {
    const Margin& mg = o.frame.inner_margin;
    const float inner = edge == Edge::Top      ? mg.bottom
                        : edge == Edge::Bottom ? mg.top
                        : edge == Edge::Left   ? mg.right
                                               : mg.left;
    // The grab strip is as thick as the margin beside it, kept between 3 and 6 points: a margin of
    // 0 gives 3, 4 gives 4 and 12 gives 6. Up to 6 points it therefore stays off the content when
    // the margin is at least 3.
    const float t = std::max(3.0f, std::min(6.0f, inner));
    Rect h = r;
    if (edge == Edge::Top) h.min.y = r.max.y - t;
    if (edge == Edge::Bottom) h.max.y = r.min.y + t;
    if (edge == Edge::Left) h.min.x = r.max.x - t;
    if (edge == Edge::Right) h.max.x = r.min.x + t;
    const Response handle = ui.interact(h, id.with("resize"), Sense::click_and_drag());
    if (handle.hovered || handle.held)
      driver_->set_cursor(across ? CursorIcon::ResizeVertical : CursorIcon::ResizeHorizontal);
    if (handle.held) {
      const Vec2 mouse = vec(driver_->imgui()->IO.MousePos);
      // The size is the distance from the panel's fixed outer edge to the pointer: a right panel
      // ending at x = 1240 with the pointer at 1000 wants 240. The room left is not applied here
      // but when the size is next used. A top or bottom panel dragged below its content height
      // stays at that height.
      float want = edge == Edge::Top      ? mouse.y - r.min.y
                   : edge == Edge::Bottom ? r.max.y - mouse.y
                   : edge == Edge::Left   ? mouse.x - r.min.x
                                          : r.max.x - mouse.x;
      want = std::min(std::max(want, o.min_size), o.max_size);
      if (want != m.size) {
        m.size = want;
        // Tells ImGui that its settings changed, so the new size is due for saving. Holding the
        // handle still does neither this nor the repaint.
        ImGui::MarkIniSettingsDirty();
        driver_->repaint_next_frame();
      }
    }
  }
  ImGui::End();
}

// Takes all the remaining area without reducing it. Window name and Id are fixed, so a second call
// in one frame would add to the same window.
void Root::central_panel(const Frame& frame, const Ui::Content& content) {
  const Rect r = available_;
  ImGuiWindow* w = begin_panel_window("##central", r, frame.fill);
  Ui ui(driver_, w, frame.inner_margin.shrink(r), Layout::top_down(), Id::from("central"));
  content(ui);
  const Painter p(driver_, w->DrawList, r);
  p.rect_stroke(r, frame.rounding, frame.stroke);
  ImGui::End();
}

// Must be called in each frame in which the dialog should show.
void Root::modal(Id id, const Ui::Content& content) {
  ImGuiContext& g = *driver_->imgui();
  const ImGuiID pid = id.value();
  // Opens the popup only if it is not open at any level of the popup stack. One that ImGui has
  // closed is opened again by the next call.
  if (!ImGui::IsPopupOpen(pid, ImGuiPopupFlags_AnyPopupLevel)) {
    ImGui::OpenPopupEx(pid, ImGuiPopupFlags_None);
  }
  const Rect screen = screen_rect();
  // The pivot of 0.5 puts the window's middle, not its corner, at the screen centre, in each
  // frame, so it stays centred when its size changes.
  ImGui::SetNextWindowPos(im(screen.center()), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
  ImGui::PushStyleVar(ImGuiStyleVar_PopupBorderSize, 0.0f);
  ImGui::PushStyleVar(ImGuiStyleVar_PopupRounding, 0.0f);
  ImGui::PushStyleColor(ImGuiCol_PopupBg, ImVec4(0, 0, 0, 0));
  const bool shown = ImGui::BeginPopupEx(
      pid, ImGuiWindowFlags_Modal | ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoMove |
               ImGuiWindowFlags_NoResize | ImGuiWindowFlags_AlwaysAutoResize |
               ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoNavInputs);
  // Undone before the early return so that the style stacks balance on both paths.
  ImGui::PopStyleColor();
  ImGui::PopStyleVar(3);
  // When BeginPopupEx returns false it has already ended the window itself, so EndPopup is only
  // for the shown case.
  if (!shown) return;
  driver_->modal_shown(pid);
  g.DimBgRatio = 1.0f;  // the backdrop at full strength at once, no fade to animate
  ImGuiWindow* w = ImGui::GetCurrentWindow();
  const Vec2 start = vec(w->DC.CursorStartPos);
  // The content may use up to a full screen of space, while the auto-resizing window fits itself
  // to what was really drawn.
  Ui ui(driver_, w, Rect{start, {start.x + screen.width(), start.y + screen.height()}},
        Layout::top_down(), id);
  // The pair must enclose the content exactly, so that the driver knows which widgets are drawn
  // inside the modal.
  driver_->enter_modal();
  content(ui);
  driver_->leave_modal();
  ImGui::EndPopup();
}

}  // namespace tarnwick::gui
