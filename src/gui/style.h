#pragma once
#include <map>

#include "gui/fonts.h"
#include "gui/geometry.h"

namespace tarnwick::gui {

// The look of widgets in one interaction state.
struct WidgetVisuals {
  Color bg_fill;        // background of widgets that always have one (fields, check boxes)
  Color weak_bg_fill;   // background of widgets that may have one (buttons)
  Stroke bg_stroke;     // frame around buttons, fields and check boxes
  float rounding = 0;   // corner radius
  Stroke fg_stroke;     // text and marks
  float expansion = 0;  // how far the frame reaches beyond the widget's rectangle
};

struct Widgets {
  WidgetVisuals noninteractive;  // labels, separators, frames
  WidgetVisuals inactive;        // interactive, at rest
  WidgetVisuals hovered;
  WidgetVisuals active;  // pressed or dragged
  WidgetVisuals open;    // a menu button whose popup is open
};

struct Selection {
  Color bg_fill;
  Stroke stroke;  // also the text of selected labels
};

struct Visuals {
  Widgets widgets;
  Selection selection;
  Color hyperlink_color;
  Color faint_bg_color;    // striped rows and grid stripes
  Color extreme_bg_color;  // inside text fields
  Stroke window_stroke;    // around windows, menus and popups
  Color window_fill;       // windows, menus and popups
  float window_rounding = 0;
  float menu_rounding = 0;
  Color panel_fill;  // the window background behind panels
  Stroke text_cursor;
  Color modal_backdrop;  // laid over the window behind a modal area
};

struct Spacing {
  Vec2 item_spacing;
  Vec2 button_padding;
  Vec2 interact_size;  // minimum size of interactive widgets (height applies to all)
  Margin menu_margin;
  float icon_width = 0;     // check box and radio button mark
  float icon_spacing = 0;   // between the mark and its text
  float tooltip_width = 0;  // hover texts wrap at this width
};

struct Style {
  std::map<TextStyle, FontId> text_styles;
  Spacing spacing;
  Visuals visuals;

  // The toolkit's light style, before the program changes anything.
  static Style light();
  FontId font(TextStyle s) const;
};

}  // namespace tarnwick::gui
