#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gui/fonts.h"
#include "gui/geometry.h"
#include "gui/palette.h"

namespace tarnwick::gui {

// How one section of a text layout is drawn.
struct TextFormat {
  FontId font;
  Color color = palette::dark_text;
  float leading_space = 0;  // points before the section (on the row where it starts)
};

// Wrapping rules of a text layout.
struct TextWrapping {
  float max_width = infinity;
  std::size_t max_rows = static_cast<std::size_t>(-1);
  bool break_anywhere = false;                // also inside words
  std::string overflow_character = "\u2026";  // ends a text that was cut; empty: none

  // One row cut to `width`, breaking anywhere, ending in "…" when cut.
  static TextWrapping truncate_at(float width) { return {width, 1, true, "\u2026"}; }
};

// A text built from sections, each with its own font, colour and leading gap, together with
// the wrapping rules. Text given without sections is one section in the default format.
struct TextLayout {
  struct Section {
    std::string text;
    TextFormat format;
  };
  std::vector<Section> sections;
  TextWrapping wrap;
  // Colour and font used where the place that shows the layout decides (labels, buttons).
  bool color_from_widget = false;

  TextLayout& append(std::string_view text, float leading_space, TextFormat format) {
    format.leading_space = leading_space;
    sections.push_back({std::string(text), format});
    return *this;
  }
  static TextLayout single(std::string_view text, FontId font, Color color) {
    TextLayout l;
    l.append(text, 0, {font, color, 0});
    return l;
  }
  std::string text() const {
    std::string s;
    for (const auto& sec : sections) s += sec.text;
    return s;
  }
  bool empty() const {
    for (const auto& sec : sections)
      if (!sec.text.empty()) return false;
    return true;
  }
};

// A text layout laid out with the fonts at the display scale: glyphs placed in rows.
struct LaidOutText {
  struct Glyph {
    char32_t ch = 0;
    Vec2 pos;  // top-left of the glyph's cell, relative to the layout's top-left
    float advance = 0;
    float height = 0;  // the row height of its font
    FontId font;
    Color color;
    std::size_t byte_index = 0;  // where the glyph's character starts in the source text
    bool missing = false;        // no font of the family has it: drawn as the replacement mark
  };
  struct Row {
    Rect rect;  // relative to the layout's top-left
    std::vector<Glyph> glyphs;
    bool ends_with_newline = false;
  };
  std::vector<Row> rows;
  Vec2 size;            // width of the widest row and height of all rows
  bool elided = false;  // the text was cut
  std::string text;     // the text as laid out (including an overflow character)

  bool empty() const { return text.empty(); }
};

}  // namespace tarnwick::gui
