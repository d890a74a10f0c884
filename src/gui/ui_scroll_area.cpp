/*
 * Runs content in a scrolling child window that fills the rest of the region, then moves the
 * region's cursor past that window. For rows of fixed height, the scroll offset decides which of
 * them the callback has to paint. A plain scroll area takes the same path with a row height of 0,
 * which switches the row arithmetic off.
 */
#include <cmath>

#include <imgui_internal.h>

#include "gui/driver.h"
#include "gui/glue.h"

namespace tarnwick::gui {
namespace {

constexpr ImGuiWindowFlags area_flags =
    ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoNavInputs;

}  // namespace

void Ui::scroll_area_rows(Id id, float row_height, std::size_t rows,
                          const std::function<void(Ui&, std::size_t, std::size_t)>& rows_fn) {
  const Vec2 avail = available_size();
  const float top = layout_.is_horizontal() ? row_top_ : cursor_.y + (any_item_ ? spacing_.y : 0);
  const float left =
      layout_.direction == Direction::LeftToRight ? max_rect_.max.x - avail.x : max_rect_.min.x;
  Vec2 size{avail.x, std::isfinite(avail.y) ? std::max(avail.y, 0.0f) : 0.0f};
  // An unbounded region asks for height 0, which the toolkit reads as the rest of the window. A
  // bounded region with no height left must therefore ask for 1 instead.
  if (size.y <= 0) size.y = std::isfinite(avail.y) ? 1 : 0;  // 0: the rest of the window
  ImGui::SetCursorScreenPos(ImVec2(left, top));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
  ImGui::BeginChild(static_cast<ImGuiID>(id.value()), im(size), false, area_flags);
  // The padding is needed only while the child window begins; popping it here keeps it away from
  // windows opened by the content.
  ImGui::PopStyleVar();
  ImGuiWindow* w = ImGui::GetCurrentWindow();
  // This start position already includes the scroll offset, so adding a row's offset to it gives
  // the row's place on screen.
  const Vec2 start = vec(w->DC.CursorStartPos);
  const float width = w->WorkRect.Max.x - start.x;
  if (row_height > 0) {
    const float visible_top = w->Scroll.y;
    const float visible_bottom = visible_top + w->InnerRect.GetHeight();
    // With rows 20 high, a scroll offset of 50 and a view 100 high, first is 2 and last is 8 + 1 =
    // 9.
    std::size_t first =
        static_cast<std::size_t>(std::max(0.0f, std::floor(visible_top / row_height)));
    std::size_t last =
        static_cast<std::size_t>(std::max(0.0f, std::ceil(visible_bottom / row_height))) + 1;
    if (last > rows) {
      // If that example has only 8 rows, last exceeds them by 1, so the range moves from [2, 9) to
      // [1, 8) and still holds 7 rows.
      const std::size_t back = last - rows;
      first = first > back ? first - back : 0;
      last = rows;
    }
    first = std::min(first, last);
    Ui c(driver_, w,
         Rect{{start.x, start.y + static_cast<float>(first) * row_height},
              {start.x + width, infinity}},
         Layout::top_down(), id);
    c.enabled_ = enabled_;
    rows_fn(c, first, last);
    // The content is as high as all rows, painted or not.
    w->DC.CursorMaxPos.y =
        std::max(w->DC.CursorMaxPos.y, start.y + static_cast<float>(rows) * row_height);
  } else {
    Ui c(driver_, w, Rect{start, {start.x + width, infinity}}, Layout::top_down(), id);
    c.enabled_ = enabled_;
    rows_fn(c, 0, 0);
  }
  ImGui::EndChild();
  // The height comes from the child window, because a requested 0 became a real height only there.
  const Rect taken = Rect::from_min_size({left, top}, {size.x, w->Size.y});
  advance_past(taken);
}

void Ui::scroll_area(Id id, const Content& content) {
  scroll_area_rows(id, 0, 0, [&](Ui& ui, std::size_t, std::size_t) { content(ui); });
}

}  // namespace tarnwick::gui
