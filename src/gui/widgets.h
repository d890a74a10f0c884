#pragma once
#include <optional>
#include <string>
#include <utility>

#include "gui/context.h"
#include "gui/fonts.h"
#include "gui/geometry.h"
#include "gui/id.h"
#include "gui/rich_text.h"

namespace tarnwick::gui {

// What a rectangle reacts to. Every rectangle senses hovering.
struct Sense {
  bool click = false;
  bool drag = false;

  static constexpr Sense hover() { return {}; }
  static constexpr Sense click_only() { return {true, false}; }
  static constexpr Sense click_and_drag() { return {true, true}; }
};

// A button with rich text, a text layout or an image as content. Fill and stroke replace
// the style's per-state values in every state; a button without frame has no background and
// no border in any state.
struct Button {
  WidgetText content;
  TextureHandle image;
  Vec2 image_size;
  std::optional<Color> fill;
  std::optional<Stroke> stroke;
  bool frame = true;
  Vec2 min_size;

  Button() = default;
  explicit Button(WidgetText text) : content(std::move(text)) {}
  static Button with_image(TextureHandle texture, Vec2 size) {
    Button b;
    b.image = std::move(texture);
    b.image_size = size;
    return b;
  }
  Button with_fill(Color c) const {
    Button b = *this;
    b.fill = c;
    return b;
  }
  Button with_stroke(Stroke s) const {
    Button b = *this;
    b.stroke = s;
    return b;
  }
  Button without_frame() const {
    Button b = *this;
    b.frame = false;
    return b;
  }
  Button with_min_size(Vec2 s) const {
    Button b = *this;
    b.min_size = s;
    return b;
  }
};

// A label. By default it wraps at the available width in top-down regions and grid cells
// and does not wrap in rows. Selectable labels let the user select and copy their text.
struct Label {
  WidgetText text;
  std::optional<bool> wrap;
  bool selectable = false;
  Sense sense = Sense::hover();

  explicit Label(WidgetText t) : text(std::move(t)) {}
  Label with_wrap(bool w) const {
    Label l = *this;
    l.wrap = w;
    return l;
  }
  Label with_selectable(bool s) const {
    Label l = *this;
    l.selectable = s;
    return l;
  }
  Label with_sense(Sense s) const {
    Label l = *this;
    l.sense = s;
    return l;
  }
};

// A single-line text field editing `*text` in place.
struct TextField {
  std::string* text = nullptr;
  Id id;                     // none: derived from the place in the layout
  std::string hint;          // shown while the field is empty
  float desired_width = -1;  // negative: the available width
  std::optional<Margin> margin;
  std::optional<FontId> font;

  explicit TextField(std::string& t) : text(&t) {}
  TextField with_id(Id i) const {
    TextField f = *this;
    f.id = i;
    return f;
  }
  TextField with_hint(std::string h) const {
    TextField f = *this;
    f.hint = std::move(h);
    return f;
  }
  TextField with_desired_width(float w) const {
    TextField f = *this;
    f.desired_width = w;
    return f;
  }
  TextField with_margin(Margin m) const {
    TextField f = *this;
    f.margin = m;
    return f;
  }
  TextField with_font(FontId font_id) const {
    TextField f = *this;
    f.font = std::move(font_id);
    return f;
  }
};

// A button that opens a menu popup below itself; a click while the popup is open closes it.
struct MenuButton {
  Button button;
  float min_popup_width = 0;

  explicit MenuButton(Button b) : button(std::move(b)) {}
  MenuButton with_min_popup_width(float w) const {
    MenuButton m = *this;
    m.min_popup_width = w;
    return m;
  }
};

// The decoration of a panel or a framed group (card): margins, fill, stroke, corners.
struct Frame {
  Margin inner_margin;
  Margin outer_margin;
  float rounding = 0;
  Color fill = Color::transparent();
  Stroke stroke;

  Frame with_inner_margin(Margin m) const {
    Frame f = *this;
    f.inner_margin = m;
    return f;
  }
  Frame with_fill(Color c) const {
    Frame f = *this;
    f.fill = c;
    return f;
  }
  Frame with_stroke(Stroke s) const {
    Frame f = *this;
    f.stroke = s;
    return f;
  }
  Frame with_rounding(float r) const {
    Frame f = *this;
    f.rounding = r;
    return f;
  }
};

// Spacing of a grid: between columns and between rows.
struct GridOptions {
  Vec2 spacing{12, 5};
};

}  // namespace tarnwick::gui
