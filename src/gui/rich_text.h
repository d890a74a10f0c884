#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "gui/fonts.h"
#include "gui/geometry.h"
#include "gui/style.h"
#include "gui/text_layout.h"

namespace tarnwick::gui {

// A text with an optional size, family and colour; what is not given comes from the text
// style of the place where it is shown.
struct RichText {
  std::string text;
  std::optional<float> size;
  std::optional<FontFamily> family;
  std::optional<Color> color;
  std::optional<TextStyle> style;

  RichText() = default;
  RichText(std::string_view t) : text(t) {}        // NOLINT: plain text converts
  RichText(const char* t) : text(t) {}             // NOLINT
  RichText(std::string t) : text(std::move(t)) {}  // NOLINT

  RichText with_size(float s) const {
    RichText r = *this;
    r.size = s;
    return r;
  }
  RichText with_family(FontFamily f) const {
    RichText r = *this;
    r.family = std::move(f);
    return r;
  }
  RichText with_color(Color c) const {
    RichText r = *this;
    r.color = c;
    return r;
  }
  RichText with_style(TextStyle s) const {
    RichText r = *this;
    r.style = s;
    return r;
  }
  RichText with_font(FontId f) const {
    RichText r = *this;
    r.size = f.size;
    r.family = std::move(f.family);
    return r;
  }
};

// What a label, button, menu entry or hyperlink shows: rich text or a full text layout.
using WidgetText = std::variant<RichText, TextLayout>;

}  // namespace tarnwick::gui
