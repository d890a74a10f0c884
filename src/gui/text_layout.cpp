/*
 * Turns formatted text into positioned glyph rows and draws such rows into an ImGui draw list. The
 * Layouter's constructor flattens the sections into measured items, stopping once no more could
 * show; run() then breaks the items into rows, and cut() ends the last allowed row when text is
 * left over. Rows are stacked downwards through top_, and the result keeps byte offsets into the
 * source text. Measuring and drawing look glyphs up in the same way, so a drawn glyph matches the
 * advance it was given.
 */
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>

#include "gui/text_engine.h"

namespace tarnwick::gui {
namespace {

// -- characters

struct Decoded {
  char32_t ch;
  std::size_t bytes;
};

// Needs i < s.size(). At least one byte is reported as used, so the calling loops move on even
// past bytes that cannot be decoded.
Decoded decode(std::string_view s, std::size_t i) {
  unsigned int c = 0;
  const int n = ImTextCharFromUtf8(&c, s.data() + i, s.data() + s.size());
  return {static_cast<char32_t>(c), static_cast<std::size_t>(n > 0 ? n : 1)};
}

void append_utf8(std::string& out, char32_t c) {
  // Up to four UTF-8 bytes and the terminating zero.
  char buf[5] = {};
  ImTextCharToUtf8(buf, static_cast<unsigned int>(c));
  out += buf;
}

// Where a row may break: the plain and the ideographic space. A tab is already a plain space when
// it gets here, while a no-break space does not count.
bool is_space(char32_t c) {
  return c == ' ' || c == 0x3000;
}

// -- the layouter

// One character of the text with its metrics.
struct Item {
  char32_t ch = 0;
  std::size_t byte = 0;
  // Points into the layout being laid out, which must outlive the items.
  const TextFormat* format = nullptr;
  float lead = 0;  // the section's leading gap, on its first character
  float advance = 0;
  bool newline = false;
  bool missing = false;
};

class Layouter {
 public:
  // Only what can be shown is laid out, so that the cost follows the space and not the text:
  // with a width limit, the rows allowed (no more than fill the visible height) take at most
  // that many widths of it; without one, each row ends where the visible width does.
  Layouter(FontAtlas& fonts, const TextLayout& layout, Vec2 visible)
      : fonts_(fonts), wrap_(layout.wrap) {
    float smallest = infinity;
    for (const auto& sec : layout.sections) smallest = std::min(smallest, sec.format.font.size);
    double rows = double(wrap_.max_rows);
    // The smallest font gives the most rows: a height of 600 with size 10 allows 62, the two extra
    // covering partly visible rows.
    if (smallest > 0 && visible.y < infinity) rows = std::min(rows, visible.y / smallest + 2.0);
    const bool wraps = wrap_.max_width < infinity;
    double total = 0, row_x = 0;
    float widest = 0;
    std::size_t newlines = 0;
    bool full = false;
    std::size_t base = 0;
    for (const auto& sec : layout.sections) {
      float lead = sec.format.leading_space;
      for (std::size_t i = 0; i < sec.text.size() && !full;) {
        // Skips to the next newline, or to the next section if this one has none; row_x stays
        // large, so the skipping goes on there.
        if (!wraps && row_x > visible.x + widest) {  // the rest of this row lies outside
          const std::size_t eol = sec.text.find('\n', i);
          if (eol == std::string::npos) break;
          i = eol;
        }
        const Decoded d = decode(sec.text, i);
        const std::size_t before = items_.size();
        add_item(d.ch, base + i, sec.format, lead);
        lead = 0;
        i += d.bytes;
        if (items_.size() == before) continue;
        const Item& it = items_.back();
        if (it.newline) {
          row_x = 0;
          // Goes one newline past the limit, so that run() still finds text after the last row and
          // marks it as elided.
          full = ++newlines > rows;
        } else {
          total += it.lead + it.advance;
          row_x += it.lead + it.advance;
          widest = std::max(widest, it.advance);
          // The slack of two widest characters per row covers a space dropped at a break and a
          // character wider than the row. With 2 rows of 100 and a widest character of 10, reading
          // stops beyond 2 * 120 + 1 = 241.
          full = wraps && total > rows * (wrap_.max_width + 2.0 * widest) + 1;
        }
      }
      base += sec.text.size();
    }
    if (!layout.sections.empty()) first_format_ = &layout.sections.front().format;
  }

  // Can be called once, as it moves the result out. Each pass of the loop fills one row from item
  // i and sets i to the start of the next.
  LaidOutText run() {
    std::size_t i = 0;
    const std::size_t n = items_.size();
    bool done = n == 0;
    // Empty text still gets one row, as high as the first section's font.
    if (done) finish_row({}, false);
    while (!done) {
      const bool last_row = out_.rows.size() + 1 >= wrap_.max_rows;
      std::vector<Item> row;
      float x = 0;
      std::size_t last_break = 0;  // items before it end at a space
      // A row that starts by wrapping drops its first item's leading gap; one that starts after a
      // newline keeps it.
      bool wrapped_start = i > 0 && !items_[i - 1].newline;
      std::size_t j = i;
      bool newline = false;
      for (; j < n; ++j) {
        const Item& it = items_[j];
        if (it.newline) {
          newline = true;
          break;
        }
        const float lead = (row.empty() && wrapped_start) ? 0 : it.lead;
        const float right = x + lead + it.advance;
        // The first item is placed even if it is too wide, or the loop would never advance. On the
        // last row it may be refused, which leaves the row to cut(). The small tolerance absorbs
        // rounding in the sum.
        if (right > wrap_.max_width + 0.001f && (!row.empty() || last_row)) break;
        Item placed = it;
        placed.lead = lead;
        row.push_back(placed);
        x = right;
        if (is_space(it.ch)) last_break = row.size();
      }
      if (j >= n) {  // everything fits
        finish_row(row, false);
        break;
      }
      if (newline) {
        const bool more_after = j + 1 < n;
        if (last_row && more_after) {
          cut(row);
          break;
        }
        finish_row(row, true);
        i = j + 1;
        // A newline at the very end adds no empty row: "a\n" is one row with ends_with_newline
        // set.
        done = !more_after;
        continue;
      }
      // Overflow at item j.
      if (last_row) {
        cut(row);
        break;
      }
      // The space that overflows is dropped, from the glyphs and from the resulting text: "ab cd"
      // at two characters' width gives "ab" and "cd".
      if (is_space(items_[j].ch)) {
        finish_row(row, false);
        i = j + 1;
      } else if (!wrap_.break_anywhere && last_break > 0 && last_break < row.size()) {
        const std::size_t keep = last_break;
        i = i + keep;
        row.resize(keep);
        finish_row(row, false);
      } else {
        finish_row(row, false);
        i = j;
      }
      done = i >= n;
    }
    // The text is rebuilt from the glyphs, so it has tabs as spaces and includes the overflow
    // mark.
    for (auto& r : out_.rows) {
      out_.size.x = std::max(out_.size.x, r.rect.width());
      out_.size.y = r.rect.max.y;
      for (const auto& g : r.glyphs) append_utf8(out_.text, g.ch);
      if (r.ends_with_newline) out_.text += '\n';
    }
    return std::move(out_);
  }

 private:
  // Remembers the last font, since neighbouring characters mostly share one.
  BakedFont font_for(const FontId& id) {
    if (!cached_ || !(cached_id_ == id)) {
      cached_font_ = fonts_.font(id);
      cached_id_ = id;
      cached_ = true;
    }
    return cached_font_;
  }

  float advance_of(const BakedFont& f, char32_t ch) {
    if (!f.font) return 0;
    // Asks the atlas for a glyph it lacks; until it is there, FindGlyph's fallback supplies the
    // width.
    if (ch >= 0x80 && !fonts_.has_glyph(f, ch)) fonts_.want_glyph(ch);
    const ImWchar c = ch <= 0xFFFF ? static_cast<ImWchar>(ch) : ImWchar(0xFFFD);
    const ImFontGlyph* glyph = f.font->FindGlyph(c);
    return glyph ? glyph->AdvanceX * f.scale : 0;
  }

  void add_item(char32_t ch, std::size_t byte, const TextFormat& fmt, float lead) {
    Item it;
    it.byte = byte;
    it.format = &fmt;
    it.lead = lead;
    if (ch == '\n') {
      it.newline = true;
      items_.push_back(it);
      return;
    }
    // Other control characters, such as a carriage return, make no item. A tab becomes a space
    // four times as wide.
    if (ch < 0x20 && ch != '\t') return;
    const BakedFont f = font_for(fmt.font);
    it.ch = ch == '\t' ? U' ' : ch;
    it.advance = advance_of(f, it.ch) * (ch == '\t' ? 4 : 1);
    it.missing = it.ch >= 0x80 && !fonts_.has_glyph(f, it.ch);
    items_.push_back(it);
  }

  // The row limit is reached with text left: end the row with the overflow character, never
  // reaching past the maximum width.
  void cut(std::vector<Item> row) {
    out_.elided = true;
    const TextFormat* fmt = row.empty() ? first_format_ : row.back().format;
    std::vector<Item> mark;
    float mark_w = 0;
    if (fmt) {
      const BakedFont f = font_for(fmt->font);
      for (std::size_t k = 0; k < wrap_.overflow_character.size();) {
        const Decoded d = decode(wrap_.overflow_character, k);
        Item m;
        m.ch = d.ch;
        m.format = fmt;
        m.advance = advance_of(f, d.ch);
        mark_w += m.advance;
        mark.push_back(m);
        k += d.bytes;
      }
    }
    auto end_x = [&] {
      float x = 0;
      for (const auto& it : row) x += it.lead + it.advance;
      return x;
    };
    // Makes room from the end: with a width of 50 and characters and mark 10 wide each, five
    // characters become four and the mark. If the mark alone is too wide, the row ends up empty
    // and the mark is left out.
    while (!row.empty() &&
           (is_space(row.back().ch) || end_x() + mark_w > wrap_.max_width + 0.001f)) {
      row.pop_back();
    }
    if (!mark.empty() && end_x() + mark_w <= wrap_.max_width + 0.001f) {
      const std::size_t byte = row.empty() ? 0 : row.back().byte;
      for (auto& m : mark) {
        m.byte = byte;
        row.push_back(m);
      }
    }
    finish_row(row, false);
  }

  void finish_row(const std::vector<Item>& items, bool newline) {
    LaidOutText::Row row;
    // Each glyph's font box stands on the row's bottom, as high as the tallest font.
    float height = 0;
    for (const auto& it : items) height = std::max(height, it.format->font.size);
    if (items.empty() && first_format_) height = first_format_->font.size;
    float x = 0;
    float width = 0;
    for (const auto& it : items) {
      LaidOutText::Glyph g;
      g.ch = it.ch;
      // With sizes 10 and 18 in one row, the smaller glyphs start 8 below the row's top.
      g.pos = {x + it.lead, top_ + (height - it.format->font.size)};
      g.advance = it.advance;
      g.height = it.format->font.size;
      g.font = it.format->font;
      g.color = it.format->color;
      g.byte_index = it.byte;
      g.missing = it.missing;
      x += it.lead + it.advance;
      // Trailing spaces keep their glyphs but do not count in the row's width.
      if (!is_space(it.ch)) width = x;
      row.glyphs.push_back(g);
    }
    row.rect = {{0, top_}, {width, top_ + height}};
    row.ends_with_newline = newline;
    top_ += height;
    out_.rows.push_back(std::move(row));
  }

  FontAtlas& fonts_;
  const TextWrapping& wrap_;
  std::vector<Item> items_;
  const TextFormat* first_format_ = nullptr;
  LaidOutText out_;
  float top_ = 0;
  bool cached_ = false;
  FontId cached_id_;
  BakedFont cached_font_;
};

}  // namespace

// -- entry points

LaidOutText lay_out_text(FontAtlas& fonts, const TextLayout& layout, Vec2 visible) {
  if (layout.wrap.max_rows == 0) return {};
  TextLayout copy;
  const TextLayout* use = &layout;
  // Written as a negation so that NaN is caught along with negative widths; both are laid out as
  // width 0. The copy is declared outside this block because the Layouter refers to it.
  if (!(layout.wrap.max_width >= 0)) {
    copy = layout;
    copy.wrap.max_width = 0;
    use = &copy;
  }
  return Layouter(fonts, *use, visible).run();
}

Vec2 layout_limit(const ImGuiContext* imgui) {
  if (!imgui) return {infinity, infinity};
  const ImVec2 s = imgui->IO.DisplaySize;
  return {s.x > 0 ? s.x : infinity, s.y > 0 ? s.y : infinity};
}

void draw_text(FontAtlas& fonts, ImDrawList& list, Vec2 pos, const LaidOutText& text,
               const Rect& clip, float ppp, float opacity) {
  // At 2 pixels per point, 10.3 becomes 10.5, a whole pixel.
  const auto snap = [ppp](float v) { return std::round(v * ppp) / ppp; };
  const Vec2 origin{snap(pos.x), snap(pos.y)};
  FontId last_id;
  BakedFont font;
  bool have = false;
  for (const auto& row : text.rows) {
    if (origin.y + row.rect.max.y < clip.min.y || origin.y + row.rect.min.y > clip.max.y) continue;
    for (const auto& g : row.glyphs) {
      if (g.ch == ' ' || g.color.a == 0) continue;
      if (!have || !(last_id == g.font)) {
        font = fonts.font(g.font);
        last_id = g.font;
        have = true;
      }
      if (!font.font) continue;
      const ImWchar c = g.ch <= 0xFFFF ? static_cast<ImWchar>(g.ch) : ImWchar(0xFFFD);
      const ImFontGlyph* glyph = font.font->FindGlyph(c);
      if (!glyph || !glyph->Visible) continue;
      const float x = snap(origin.x + g.pos.x);
      const float y = snap(origin.y + g.pos.y);
      const ImVec2 a(x + glyph->X0 * font.scale, y + glyph->Y0 * font.scale);
      const ImVec2 b(x + glyph->X1 * font.scale, y + glyph->Y1 * font.scale);
      if (b.x < clip.min.x || a.x > clip.max.x) continue;
      const ImU32 col =
          IM_COL32(g.color.r, g.color.g, g.color.b, static_cast<int>(g.color.a * opacity));
      // PrimRectUV writes exactly the 6 indices and 4 vertices reserved here. It uses the list's
      // current texture, so the font atlas must be bound by then.
      list.PrimReserve(6, 4);
      list.PrimRectUV(a, b, ImVec2(glyph->U0, glyph->V0), ImVec2(glyph->U1, glyph->V1), col);
    }
  }
}

}  // namespace tarnwick::gui
