#pragma once
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "gui/context.h"
#include "gui/geometry.h"
#include "gui/id.h"
#include "gui/input.h"
#include "gui/painter.h"
#include "gui/rich_text.h"
#include "gui/style.h"
#include "gui/text_layout.h"
#include "gui/widgets.h"

namespace tarnwick::gui {

class Driver;
class Ui;
struct GridState;

enum class Direction : std::uint8_t { LeftToRight, RightToLeft, TopDown };
enum class Align : std::uint8_t { Min, Center, Max };

// How a region places its items: the main direction, the alignment across it, whether items
// take the full cross size (justified), and whether a row wraps when an item does not fit.
struct Layout {
  Direction direction = Direction::TopDown;
  Align cross_align = Align::Min;
  bool cross_justify = false;
  bool wrap = false;

  static constexpr Layout left_to_right(Align a = Align::Center) {
    return {Direction::LeftToRight, a, false, false};
  }
  static constexpr Layout right_to_left(Align a = Align::Center) {
    return {Direction::RightToLeft, a, false, false};
  }
  static constexpr Layout top_down(Align a = Align::Min) {
    return {Direction::TopDown, a, false, false};
  }
  static constexpr Layout top_down_justified(Align a = Align::Min) {
    return {Direction::TopDown, a, true, false};
  }
  constexpr Layout with_wrap(bool w = true) const {
    Layout l = *this;
    l.wrap = w;
    return l;
  }
  constexpr bool is_horizontal() const { return direction != Direction::TopDown; }
};

// What happened to a widget or a sensing rectangle in this frame.
class Response {
 public:
  Id id;
  Rect rect;
  bool hovered = false;
  bool clicked = false;            // primary button, released over it after a press on it
  bool double_clicked = false;     // primary button, second click of a double click
  bool secondary_clicked = false;  // secondary (right) button
  bool pressed = false;            // the primary button went down on it in this frame
  bool held = false;               // the primary button is held after going down on it
  bool dragged = false;
  bool changed = false;  // the widget changed its value (text, check box)
  bool has_focus = false;
  bool gained_focus = false;
  bool lost_focus = false;
  bool enabled = true;

  // Shows the text next to the pointer while the pointer rests on the widget.
  const Response& on_hover_text(const WidgetText& text) const;
  // The mouse cursor while the pointer is over the widget.
  const Response& on_hover_cursor(CursorIcon icon) const;
  // A popup menu attached to this rectangle, opened by a secondary click; `menu` draws its
  // entries while it is open. Any click on an entry or outside closes it.
  void context_menu(const std::function<void(Ui&)>& menu) const;

 private:
  friend class Ui;
  friend class Driver;
  Driver* driver_ = nullptr;
};

// A layout region: a rectangle of the window in which items are placed one after the other
// by its Layout. Child regions come from the layout helpers below.
class Ui {
 public:
  using Content = std::function<void(Ui&)>;

  // -- the region
  Rect max_rect() const { return max_rect_; }
  Rect min_rect() const { return min_rect_; }  // what the items took so far
  Vec2 available_size() const;
  float available_width() const { return available_size().x; }
  const Layout& layout() const { return layout_; }
  Id id() const { return id_; }
  Id make_id(std::string_view text) const { return id_.with(text); }
  Vec2 item_spacing() const { return spacing_; }
  void set_item_spacing_x(float x) { spacing_.x = x; }
  void set_item_spacing_y(float y) { spacing_.y = y; }
  // The region takes at least / at most / exactly this width (height).
  void set_min_width(float w);
  void set_max_width(float w);
  void set_width(float w) {
    set_min_width(w);
    set_max_width(w);
  }
  void set_min_height(float h);

  const Style& style() const;
  Context ctx() const;
  Input& input() const;
  float pixels_per_point() const;
  Painter painter() const;
  Painter painter_at(const Rect& rect) const;
  bool enabled() const { return enabled_; }

  // -- allocation
  // Space for an item of this size, placed by the layout; no input sensed.
  Rect allocate_space(Vec2 size);
  // Space that senses input; the response carries the rectangle.
  Response allocate_rect(Vec2 size, Sense sense);
  // Input on a rectangle the caller placed; `id` must be unique within the window.
  Response interact(const Rect& rect, Id id, Sense sense);
  void add_space(float amount);
  // Ends a grid row (only inside a grid).
  void end_row();

  // -- child regions; each takes the space its items used in this region
  void horizontal(const Content& content);  // left to right, centred vertically
  void horizontal_wrapped(const Content& content);
  void right_to_left(const Content& content);  // from the right edge, centred vertically
  void vertical(const Content& content);       // top-down, aligned left
  void vertical_centered(const Content& content);
  void with_layout(const Layout& layout, const Content& content);
  // A child region of the given size (a size of 0 on an axis: the available size) with
  // its own layout, placed like an item of that size.
  void allocate_ui(Vec2 size, const Layout& layout, const Content& content);
  // A top-down region exactly `width` wide, its items aligned left, centred in this region:
  // in a narrower region both sides reach past it equally.
  void centered_column(float width, const Content& content);
  // A top-down part of this top-down region that is drawn only while it is in view; out of
  // view it takes the size it had when last drawn, kept under `id`, so that long pages cost
  // only what is visible. A part whose content changes its size needs an `id` that changes.
  void in_view(Id id, const Content& content);
  // Items inside take no input and look disabled when `enabled` is false.
  void add_enabled_ui(bool enabled, const Content& content);

  // -- framed groups, grids, scroll areas
  Response frame(const Frame& frame, const Content& content);
  // A grid whose column widths are kept under `id`; each item is one cell; end_row().
  void grid(Id id, const GridOptions& options, const Content& content);
  // A vertical scroll area filling the available space.
  void scroll_area(Id id, const Content& content);
  // A vertical scroll area with `rows` rows of exactly `row_height` points; `rows_fn` is
  // called with the range [first, end) of rows to paint in this frame (those in view plus
  // one; near the end the range moves back so that as many rows are painted), in a region
  // that starts at the top of row `first`.
  void scroll_area_rows(Id id, float row_height, std::size_t rows,
                        const std::function<void(Ui&, std::size_t, std::size_t)>& rows_fn);

  // -- widgets
  Response label(const WidgetText& text);
  Response add(const Label& label);
  Response button(const WidgetText& text);
  Response add(const Button& button);
  Response add(const TextField& field);
  Response checkbox(bool& checked, const WidgetText& text);
  Response radio(bool selected, const WidgetText& text);
  Response hyperlink(const WidgetText& text, const std::string& url);
  Response image(const TextureHandle& texture, Vec2 size);
  Response spinner(std::optional<float> size = std::nullopt);
  void separator();
  // A menu button; `menu` draws the entries while the popup is open.
  Response menu_button(const MenuButton& button, const Content& menu);
  // Inside a menu: an entry that opens `menu` beside it.
  Response submenu(const WidgetText& text, const Content& menu);
  // Inside a menu: close the whole menu (at the end of this frame's drawing of it).
  void close_menu();

  // Lays text out as a widget would: rich text in the style's fonts and colours, with
  // `wrap_width` as maximum width.
  LaidOutText lay_out_widget_text(const WidgetText& text, TextStyle default_style,
                                  Color default_color, float wrap_width) const;

 private:
  friend class Driver;
  friend class Root;
  friend class Response;
  Ui(Driver* driver, void* window, Rect max_rect, Layout layout, Id id);
  Ui child(Rect max_rect, Layout layout) const;
  Rect place(Vec2 size);  // position of an item, advancing the cursor
  void register_rect(const Rect& rect);
  // Registers a placed rectangle and moves the cursor past it in the layout's direction.
  void advance_past(const Rect& taken);
  Id next_auto_id();
  bool wraps_labels() const;
  void menu_scope(const Content& menu, Id popup_id, bool root_menu, float min_width);

  Driver* driver_ = nullptr;
  void* window_ = nullptr;  // the toolkit window the region draws into
  Rect max_rect_;
  Rect min_rect_;
  Layout layout_;
  Vec2 cursor_;           // where the next item goes: its start along the main direction
  float row_height_ = 0;  // of the current row (horizontal layouts)
  float row_top_ = 0;
  Vec2 spacing_;
  Id id_;
  std::uint32_t auto_ids_ = 0;
  bool enabled_ = true;
  bool any_item_ = false;
  GridState* grid_ = nullptr;
  int menu_level_ = -1;  // inside a menu: the popup level of its root
};

}  // namespace tarnwick::gui
