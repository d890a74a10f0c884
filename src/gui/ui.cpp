/*
 * Hands out rectangles inside a region of an ImGui window and turns ImGui's item state into
 * responses. place positions an item from the cursor, or from the column widths in a grid, and
 * register_rect then widens the used bounds; interact reads the mouse and keyboard for such a
 * rectangle. Nested layouts run their content in a child region laid over the free space, then
 * charge the parent for what was used. The cursor moves with each placement, so call order decides
 * position. The gap before an item is computed separately in available_size, next_frame and place,
 * and these must agree.
 */
#include "gui/ui.h"

#include <cmath>

#include <imgui_internal.h>

#include "gui/driver.h"
#include "gui/glue.h"

namespace tarnwick::gui {
namespace {

ImRect im(const Rect& r) {
  return ImRect(im(r.min), im(r.max));
}

ImGuiWindow* win(void* w) {
  return static_cast<ImGuiWindow*>(w);
}

float finite_or(float v, float fallback) {
  return std::isfinite(v) ? v : fallback;
}

}  // namespace

// -- the region and what it reaches

Ui::Ui(Driver* driver, void* window, Rect max_rect, Layout layout, Id id)
    : driver_(driver), window_(window), max_rect_(max_rect), layout_(layout), id_(id) {
  spacing_ = driver_->style().spacing.item_spacing;
  row_top_ = max_rect.min.y;
  const float h = max_rect.height();
  // A row takes over the height of its rectangle, so items centre within it; an unbounded or empty
  // height falls back to that of an interactive widget.
  row_height_ = layout.is_horizontal() && std::isfinite(h) && h > 0
                    ? h
                    : driver_->style().spacing.interact_size.y;
  cursor_ = {layout.direction == Direction::RightToLeft ? max_rect.max.x : max_rect.min.x,
             max_rect.min.y};
  // Starts as a point at the cursor, so the used bounds include the starting corner even if the
  // first item lands further in.
  min_rect_ = Rect{cursor_, cursor_};
}

// The 0x10000 offset keeps child ids in a different range from the small numbers next_auto_id
// uses. The number depends on auto_ids_, so callers must raise it after each child, or two
// siblings would share an id.
Ui Ui::child(Rect max_rect, Layout layout) const {
  Ui c(driver_, window_, max_rect, layout, id_.with(auto_ids_ + 0x10000u));
  c.spacing_ = spacing_;
  c.enabled_ = enabled_;
  c.menu_level_ = menu_level_;
  return c;
}

Id Ui::next_auto_id() {
  return id_.with(++auto_ids_);
}

const Style& Ui::style() const {
  return driver_->style();
}
Context Ui::ctx() const {
  return driver_->context();
}
Input& Ui::input() const {
  return driver_->input();
}
float Ui::pixels_per_point() const {
  return driver_->pixels_per_point();
}

Painter Ui::painter() const {
  ImGuiWindow* w = win(window_);
  // The clip is the one in force on the draw list at this moment, so a painter should be fetched
  // after any clip change.
  const Rect clip{vec(w->DrawList->GetClipRectMin()), vec(w->DrawList->GetClipRectMax())};
  return Painter(driver_, w->DrawList, clip, enabled_ ? 1.0f : 0.45f);
}

Painter Ui::painter_at(const Rect& rect) const {
  return painter().with_clip_rect(rect);
}

bool Ui::wraps_labels() const {
  return !layout_.is_horizontal() || grid_ != nullptr;
}

// -- size and placement

Vec2 Ui::available_size() const {
  if (grid_) {
    // The column's left edge is the sum of the columns before it, each as wide as the larger of
    // its two recorded widths. With left 10, widths 80 and 95 for column 0 and spacing 6, column 1
    // starts at 111; a right edge at 300 leaves 189.
    float x = grid_->left;
    for (std::size_t c = 0; c < grid_->column; ++c)
      x += std::max(c < grid_->widths.size() ? grid_->widths[c] : 0,
                    c < grid_->now_widths.size() ? grid_->now_widths[c] : 0) +
           grid_->spacing_x;
    return {std::max(0.0f, max_rect_.max.x - x), max_rect_.max.y - grid_->row_top};
  }
  const float gap_x = any_item_ ? spacing_.x : 0;
  const float gap_y = any_item_ ? spacing_.y : 0;
  switch (layout_.direction) {
    case Direction::LeftToRight:
      return {std::max(0.0f, max_rect_.max.x - cursor_.x - gap_x),
              std::max(row_height_, max_rect_.max.y - row_top_)};
    case Direction::RightToLeft:
      return {std::max(0.0f, cursor_.x - gap_x - max_rect_.min.x),
              std::max(row_height_, max_rect_.max.y - row_top_)};
    case Direction::TopDown:
      break;
  }
  return {max_rect_.width(), std::max(0.0f, max_rect_.max.y - cursor_.y - gap_y)};
}

// The used width grows away from the edge where the layout begins: right-to-left keeps the right
// edge, a centred column grows both ways from its middle. A region narrower than w is widened as
// well, so later items may use the room.
void Ui::set_min_width(float w) {
  Rect r = min_rect_;
  switch (layout_.direction) {
    case Direction::RightToLeft:
      r.min.x = std::min(r.min.x, max_rect_.max.x - w);
      r.max.x = std::max(r.max.x, max_rect_.max.x);
      break;
    default:
      if (!layout_.is_horizontal() && layout_.cross_align == Align::Center) {
        const float c = max_rect_.center().x;
        r.min.x = std::min(r.min.x, c - w / 2);
        r.max.x = std::max(r.max.x, c + w / 2);
      } else {
        r.min.x = std::min(r.min.x, max_rect_.min.x);
        r.max.x = std::max(r.max.x, max_rect_.min.x + w);
      }
  }
  min_rect_ = r;
  if (max_rect_.width() < w) {
    if (layout_.direction == Direction::RightToLeft)
      max_rect_.min.x = max_rect_.max.x - w;
    else
      max_rect_.max.x = max_rect_.min.x + w;
  }
}

// Only ever narrows. A centred column keeps its middle: 0 to 400 limited to 200 becomes 100 to
// 300.
void Ui::set_max_width(float w) {
  if (max_rect_.width() <= w) return;
  if (layout_.direction == Direction::RightToLeft) {
    max_rect_.min.x = max_rect_.max.x - w;
  } else if (!layout_.is_horizontal() && layout_.cross_align == Align::Center) {
    const float c = max_rect_.center().x;
    max_rect_.min.x = c - w / 2;
    max_rect_.max.x = c + w / 2;
    if (!any_item_) cursor_.x = max_rect_.min.x;
  } else {
    max_rect_.max.x = max_rect_.min.x + w;
  }
}

void Ui::set_min_height(float h) {
  min_rect_.max.y = std::max(min_rect_.max.y, min_rect_.min.y + h);
}

void Ui::register_rect(const Rect& rect) {
  min_rect_ = min_rect_.union_with(rect);
  any_item_ = true;
  ImGuiWindow* w = win(window_);
  // ImGui derives a window's content size, and so its scroll range, from CursorMaxPos; items
  // placed without it would not count.
  w->DC.CursorMaxPos.x = std::max(w->DC.CursorMaxPos.x, rect.max.x);
  w->DC.CursorMaxPos.y = std::max(w->DC.CursorMaxPos.y, rect.max.y);
}

// For a rectangle that already has its position, such as a finished child, so no gap is added. A
// tall child raises the row: with row_top_ at 100, one ending at 140 makes the row at least 40
// high.
void Ui::advance_past(const Rect& taken) {
  register_rect(taken);
  switch (layout_.direction) {
    case Direction::LeftToRight:
      cursor_.x = taken.max.x;
      break;
    case Direction::RightToLeft:
      cursor_.x = taken.min.x;
      break;
    case Direction::TopDown:
      cursor_.y = taken.max.y;
      break;
  }
  if (layout_.is_horizontal()) row_height_ = std::max(row_height_, taken.max.y - row_top_);
}

Rect Ui::place(Vec2 size) {
  if (grid_) {
    GridState& g = *grid_;
    const Vec2 avail = available_size();
    // Undoes the subtraction in available_size to get the column's left edge back; it must run
    // before the column is advanced.
    const float x = max_rect_.max.x - avail.x;
    if (g.now_widths.size() <= g.column) g.now_widths.resize(g.column + 1, 0);
    g.now_widths[g.column] = std::max(g.now_widths[g.column], size.x);
    g.row_height = std::max(g.row_height, size.y);
    ++g.column;
    const Rect r = Rect::from_min_size({x, g.row_top}, size);
    register_rect(r);
    return r;
  }
  Rect r;
  switch (layout_.direction) {
    case Direction::LeftToRight:
    case Direction::RightToLeft: {
      const bool ltr = layout_.direction == Direction::LeftToRight;
      float gap = any_item_ ? spacing_.x : 0;
      // The first item never wraps, however wide, since a new row would not help it. With the
      // right edge at 200, cursor at 150 and gap 6, an item 50 wide would end at 206 and moves
      // down.
      if (layout_.wrap && any_item_ && ltr && cursor_.x + gap + size.x > max_rect_.max.x) {
        row_top_ += row_height_ + spacing_.y;
        row_height_ = driver_->style().spacing.interact_size.y;
        cursor_.x = max_rect_.min.x;
        gap = 0;
      }
      // Raised before centring, so a tall item starts at the row's top. Items already placed do
      // not move: in a row 28 high an item of 20 sits 4 down and stays there if a 36 high one
      // follows.
      row_height_ = std::max(row_height_, size.y);
      float y = row_top_;
      Vec2 sz = size;
      if (layout_.cross_justify) {
        sz.y = row_height_;
      } else if (layout_.cross_align == Align::Center) {
        y = row_top_ + (row_height_ - size.y) / 2;
      } else if (layout_.cross_align == Align::Max) {
        y = row_top_ + row_height_ - size.y;
      }
      const float x = ltr ? cursor_.x + gap : cursor_.x - gap - sz.x;
      r = Rect::from_min_size({x, y}, sz);
      cursor_.x = ltr ? r.max.x : r.min.x;
      break;
    }
    case Direction::TopDown: {
      const float y = cursor_.y + (any_item_ ? spacing_.y : 0);
      Vec2 sz = size;
      float x = max_rect_.min.x;
      // An unbounded region has no middle or far edge, so the item's own width stands in and it
      // lands at the left.
      const float width = finite_or(max_rect_.width(), size.x);
      if (layout_.cross_justify) {
        sz.x = std::max(size.x, width);
      } else if (layout_.cross_align == Align::Center) {
        x = max_rect_.min.x + (width - size.x) / 2;
      } else if (layout_.cross_align == Align::Max) {
        x = max_rect_.min.x + width - size.x;
      }
      r = Rect::from_min_size({x, y}, sz);
      cursor_.y = r.max.y;
      break;
    }
  }
  register_rect(r);
  return r;
}

Rect Ui::allocate_space(Vec2 size) {
  return place(size);
}

Response Ui::allocate_rect(Vec2 size, Sense sense) {
  const Rect r = place(size);
  return interact(r, next_auto_id(), sense);
}

// -- interaction and spacing

Response Ui::interact(const Rect& rect, Id id, Sense sense) {
  Response resp;
  resp.driver_ = driver_;
  resp.id = id;
  resp.rect = rect;
  resp.enabled = enabled_;
  const ImGuiID iid = id.value();
  const ImRect bb = im(rect);
  ImGui::KeepAliveID(iid);  // else a held item is dropped once the pointer leaves it
  // False when the item is clipped away; the response then carries its id and rectangle but no
  // interaction.
  if (!ImGui::ItemAdd(bb, iid)) return resp;
  // After ItemAdd, so a disabled widget is still known to ImGui while reporting no hover or click.
  if (!enabled_) return resp;
  ImGuiContext& g = *driver_->imgui();
  if (sense.click || sense.drag) {
    bool hovered = false, held = false;
    const bool pressed =
        ImGui::ButtonBehavior(bb, iid, &hovered, &held,
                              static_cast<int>(ImGuiButtonFlags_PressedOnClickRelease) |
                                  static_cast<int>(ImGuiButtonFlags_MouseButtonLeft));
    resp.hovered = hovered;
    resp.held = held;
    // True only in the frame where the press begins, whereas clicked comes on release over the
    // item.
    resp.pressed = g.ActiveId == iid && g.ActiveIdIsJustActivated;
    resp.clicked = pressed;
    // The click is reported on release, when the count for the current frame is already back to
    // zero; the last count still holds.
    resp.double_clicked = pressed && g.IO.MouseClickedLastCount[0] == 2;
    resp.dragged = held && ImGui::IsMouseDragging(ImGuiMouseButton_Left);
    const ImVec2 press_pos = g.IO.MouseClickedPos[1];
    // The right button must have gone down inside the rectangle too, so a press begun elsewhere
    // and released here is no click.
    resp.secondary_clicked = resp.hovered && g.IO.MouseReleased[1] && bb.Contains(press_pos);
    // Clickable widgets (not drag handles) take the keyboard focus; Space or Enter still in
    // the input when the widget is drawn activate it like a click.
    if (sense.click && !sense.drag && driver_->focusable(id, rect, painter())) {
      resp.has_focus = true;
      if (driver_->take_activation()) resp.clicked = true;
    }
  } else {
    resp.hovered = ImGui::ItemHoverable(bb, iid);
  }
  return resp;
}

// any_item_ is left alone, so space before the first item brings no gap with it. Between two items
// it adds to the normal gap: 10 in a column spaced by 4 sets them 14 apart.
void Ui::add_space(float amount) {
  switch (layout_.direction) {
    case Direction::LeftToRight:
      cursor_.x += amount;
      break;
    case Direction::RightToLeft:
      cursor_.x -= amount;
      break;
    case Direction::TopDown:
      cursor_.y += amount;
      break;
  }
  const Rect r{cursor_, cursor_};
  min_rect_ = min_rect_.union_with(r);
  ImGuiWindow* w = win(window_);
  w->DC.CursorMaxPos.y = std::max(w->DC.CursorMaxPos.y, cursor_.y);
}

void Ui::end_row() {
  if (!grid_) return;
  GridState& g = *grid_;
  // The tallest cell sets the step: a row 30 high with spacing 4 moves the next one down by 34.
  // The recorded column widths are kept, so columns stay aligned across rows.
  g.row_top += g.row_height + g.spacing_y;
  g.row_height = 0;
  g.column = 0;
}

// -- nested layouts

namespace {

// The rectangle left for the next item, as a child region's frame.
Rect next_frame(const Ui& ui, const Layout& layout, Vec2 cursor, float row_top, float row_height,
                bool any_item) {
  const Rect m = ui.max_rect();
  const Vec2 sp = ui.item_spacing();
  switch (layout.direction) {
    case Direction::LeftToRight: {
      const float x = cursor.x + (any_item ? sp.x : 0);
      // The inner maximums keep the frame from turning inside out when the cursor has already
      // passed the region's edge.
      return {{x, row_top}, {std::max(x, m.max.x), std::max(row_top + row_height, m.max.y)}};
    }
    case Direction::RightToLeft: {
      const float x = cursor.x - (any_item ? sp.x : 0);
      return {{std::min(x, m.min.x), row_top}, {x, std::max(row_top + row_height, m.max.y)}};
    }
    case Direction::TopDown:
      break;
  }
  const float y = cursor.y + (any_item ? sp.y : 0);
  return {{m.min.x, y}, {m.max.x, std::max(y, m.max.y)}};
}

}  // namespace

void Ui::with_layout(const Layout& layout, const Content& content) {
  Rect frame;
  if (grid_) {
    const Vec2 avail = available_size();
    frame = {{max_rect_.max.x - avail.x, grid_->row_top}, {max_rect_.max.x, max_rect_.max.y}};
  } else {
    frame = next_frame(*this, layout_, cursor_, row_top_, row_height_, any_item_);
  }
  Ui c = child(frame, layout);
  // Counted even if the content turns out empty, so the ids of later siblings do not depend on
  // whether this child drew anything.
  ++auto_ids_;
  content(c);
  if (!c.any_item_) return;
  Rect used = c.min_rect_;
  if (grid_) {
    place(used.size());
    return;
  }
  // next_frame has already put the gap in front of the child; going through place would add it a
  // second time.
  advance_past(used);
}

void Ui::horizontal(const Content& content) {
  // A row as high as an interactive widget, growing with taller items.
  const float h = style().spacing.interact_size.y;
  Rect frame = grid_ ? Rect{{max_rect_.max.x - available_width(), grid_->row_top}, max_rect_.max}
                     : next_frame(*this, layout_, cursor_, row_top_, row_height_, any_item_);
  // The child's row height comes from its frame, so without this cap the items would be centred in
  // all the height left in a column.
  if (!layout_.is_horizontal() || grid_) frame.max.y = frame.min.y + h;
  Ui c = child(frame, Layout::left_to_right(Align::Center));
  ++auto_ids_;
  content(c);
  if (!c.any_item_) return;
  if (grid_) {
    place(c.min_rect_.size());
    return;
  }
  advance_past(c.min_rect_);
}

void Ui::horizontal_wrapped(const Content& content) {
  with_layout(Layout::left_to_right(Align::Center).with_wrap(), content);
}

void Ui::right_to_left(const Content& content) {
  with_layout(Layout::right_to_left(Align::Center), content);
}

void Ui::vertical(const Content& content) {
  with_layout(Layout::top_down(Align::Min), content);
}

void Ui::vertical_centered(const Content& content) {
  with_layout(Layout::top_down(Align::Center), content);
}

void Ui::allocate_ui(Vec2 size, const Layout& layout, const Content& content) {
  const Vec2 avail = available_size();
  // A size of zero or less in either direction means all that is available.
  const Vec2 want{size.x > 0 ? size.x : avail.x, size.y > 0 ? size.y : avail.y};
  // Place like an item of that size, without taking the space yet.
  const Ui saved = *this;
  // An infinite height is placed as 0, because centring it in a row would subtract infinity from
  // infinity.
  const Rect r = place({want.x, std::isfinite(want.y) ? want.y : 0});
  const Rect frame{r.min, {r.min.x + want.x, r.min.y + want.y}};
  *this = saved;
  Ui c = child(frame, layout);
  ++auto_ids_;
  content(c);
  Rect used = c.min_rect_;
  used.min.x = std::min(used.min.x, frame.min.x);
  // The wanted width is charged even if the content is narrower, unless the content limited
  // itself: 300 wanted with set_max_width(200) inside a left-to-right child takes 200.
  used.max.x = std::max(used.max.x, frame.min.x + std::min(want.x, c.max_rect_.width()));
  if (size.y > 0) used.max.y = std::max(used.max.y, frame.max.y);
  used.min.y = frame.min.y;
  place(used.size());
}

void Ui::add_enabled_ui(bool enabled, const Content& content) {
  const bool was = enabled_;
  if (!enabled) ImGui::BeginDisabled(true);
  // Combined with the outer state, so a nested call with true cannot re-enable a disabled region.
  enabled_ = was && enabled;
  content(*this);
  enabled_ = was;
  if (!enabled) ImGui::EndDisabled();
}

}  // namespace tarnwick::gui
