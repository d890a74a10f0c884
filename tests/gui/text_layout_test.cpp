#include <gtest/gtest.h>

#include "gui/glyphs.h"
#include "gui/headless.h"
#include "gui/palette.h"
#include "gui/ui.h"

namespace tarnwick::gui {
namespace {

// Lays text out inside a frame of the harness (the fonts are baked there).
LaidOutText lay_out(HeadlessHarness& h, const TextLayout& layout) {
  LaidOutText out;
  // The first frame bakes the fonts; the second lays out with them.
  for (int i = 0; i < 2; ++i)
    h.step([&](Root& root) {
      root.central_panel({}, [&](Ui& ui) { out = ui.painter().lay_out(layout); });
    });
  return out;
}

TEST(TextLayout, CutTextEndsInEllipsisAndStaysInsideTheWidth) {
  HeadlessHarness h;
  const FontId font = FontId::proportional(13);
  const LaidOutText whole = lay_out(h, TextLayout::single("Program / destination (DNS)", font, {}));
  for (float width : {whole.size.x - 0.5f, whole.size.x / 2, 20.0f, 9.0f}) {
    TextLayout l = TextLayout::single("Program / destination (DNS)", font, {});
    l.wrap = TextWrapping::truncate_at(width);
    const LaidOutText t = lay_out(h, l);
    EXPECT_TRUE(t.elided) << width;
    EXPECT_LE(t.size.x, width) << width;
    ASSERT_EQ(t.rows.size(), 1u);
    EXPECT_TRUE(t.text.ends_with("\u2026")) << width << " " << t.text;
  }
  TextLayout fits = TextLayout::single("Program / destination (DNS)", font, {});
  fits.wrap = TextWrapping::truncate_at(whole.size.x + 1);
  const LaidOutText t = lay_out(h, fits);
  EXPECT_FALSE(t.elided);
  EXPECT_EQ(t.text, "Program / destination (DNS)");
}

TEST(TextLayout, WidthBelowTheEllipsisGivesNothing) {
  HeadlessHarness h;
  TextLayout l = TextLayout::single("abc", FontId::proportional(13), {});
  l.wrap = TextWrapping::truncate_at(1);
  const LaidOutText t = lay_out(h, l);
  EXPECT_TRUE(t.elided);
  EXPECT_TRUE(t.text.empty());
  EXPECT_EQ(t.size.x, 0);
}

TEST(TextLayout, CellUnderFourPointsDrawsNothing) {
  HeadlessHarness h;
  std::size_t texts = 0;
  for (int i = 0; i < 2; ++i)
    h.step([&](Root& root) {
      root.central_panel({}, [&](Ui& ui) {
        const Painter p = ui.painter_at(Rect{{10, 10}, {13.9f, 38}});
        TextLayout l = TextLayout::single("Port", FontId::proportional(13), {});
        l.wrap = TextWrapping::truncate_at(3.9f);
        const LaidOutText t = p.lay_out(l);
        EXPECT_TRUE(t.empty());
        EXPECT_EQ(t.size.x, 0);
        p.text({10, 10}, t);
      });
      texts = 0;
    });
  for (const auto& d : h.drawn()) texts += d.kind == DrawnItem::Kind::Text;
  EXPECT_EQ(texts, 0u);
}

TEST(TextLayout, LineBreakWithOneRowEndsInEllipsis) {
  HeadlessHarness h;
  TextLayout l = TextLayout::single("first\nsecond", FontId::proportional(13), {});
  l.wrap = TextWrapping::truncate_at(500);
  const LaidOutText t = lay_out(h, l);
  ASSERT_EQ(t.rows.size(), 1u);
  EXPECT_EQ(t.text, "first\u2026");
}

TEST(TextLayout, WrapsAtSpacesAndInsideWordsOnlyWhenAllowed) {
  HeadlessHarness h;
  const FontId font = FontId::proportional(13);
  const float word = lay_out(h, TextLayout::single("alpha", font, {})).size.x;
  TextLayout l = TextLayout::single("alpha beta gamma", font, {});
  l.wrap.max_width = word + 2;
  LaidOutText t = lay_out(h, l);
  ASSERT_EQ(t.rows.size(), 3u);
  EXPECT_FALSE(t.elided);
  for (const auto& row : t.rows) EXPECT_LE(row.rect.width(), word + 2);

  l.wrap.break_anywhere = true;
  l.wrap.max_width = word / 2;
  t = lay_out(h, l);
  EXPECT_GT(t.rows.size(), 3u);
  for (const auto& row : t.rows) EXPECT_LE(row.rect.width(), word / 2 + 0.01f);
}

TEST(TextLayout, SectionsKeepTheirFontsColoursAndLeadingGap) {
  HeadlessHarness h;
  TextLayout l;
  l.append(glyph::menu, 0, {FontId::named(15, "icons"), palette::dark_text, 0});
  l.append("Menu", 7, {FontId::proportional(14), palette::accent, 0});
  const LaidOutText t = lay_out(h, l);
  ASSERT_EQ(t.rows.size(), 1u);
  const auto& g = t.rows[0].glyphs;
  ASSERT_EQ(g.size(), 5u);
  EXPECT_EQ(g[0].font.size, 15);
  EXPECT_EQ(g[1].color, palette::accent);
  EXPECT_NEAR(g[1].pos.x, g[0].advance + 7, 0.01);
  EXPECT_EQ(t.size.y, 15);
}

// A text far longer than the window (a hostile service can send megabytes in one field) is
// laid out only as far as it can show: the result is that of its visible beginning.
TEST(TextLayout, OnlyWhatCanShowIsLaidOut) {
  HeadlessHarness h;
  const FontId font = FontId::proportional(13);
  std::string huge;
  for (int i = 0; huge.size() < 9'000'000; ++i)
    huge += "Frankfurt am Main " + std::to_string(i) + ' ';
  const std::string start = huge.substr(0, 20000);

  auto with = [&](const std::string& text, TextWrapping wrap) {
    TextLayout l = TextLayout::single(text, font, {});
    l.wrap = wrap;
    return lay_out(h, l);
  };
  auto same = [](const LaidOutText& a, const LaidOutText& b) {
    EXPECT_EQ(a.text, b.text);
    EXPECT_EQ(a.elided, b.elided);
    EXPECT_EQ(a.rows.size(), b.rows.size());
    EXPECT_EQ(a.size.x, b.size.x);
    EXPECT_EQ(a.size.y, b.size.y);
  };
  // Cut to one row, and wrapped into at most three rows.
  same(with(huge, TextWrapping::truncate_at(200)), with(start, TextWrapping::truncate_at(200)));
  TextWrapping three{150, 3, false, "\u2026"};
  same(with(huge, three), with(start, three));
  three.break_anywhere = true;
  same(with(huge, three), with(start, three));

  // Without a width limit: one row as wide as the window at most (plus a glyph).
  const LaidOutText single = with(huge, {});
  ASSERT_EQ(single.rows.size(), 1u);
  EXPECT_GE(single.size.x, HeadlessHarness::Options{}.size.x);
  EXPECT_LT(single.rows[0].glyphs.size(), 1000u);
  EXPECT_EQ(single.text, with(start, {}).text.substr(0, single.text.size()));

  // Wrapped without a row limit: no more rows than fill the window's height.
  TextWrapping wrapped{300, std::size_t(-1), false, ""};
  const LaidOutText tall = with(huge, wrapped);
  EXPECT_GE(tall.size.y, HeadlessHarness::Options{}.size.y);
  EXPECT_LT(tall.rows.size(), 200u);

  // Rows of a text with line breaks: each cut at the window's width, the rows after the
  // window's height not laid out.
  std::string lines;
  for (int i = 0; i < 1000; ++i) lines += std::string(20000, 'x') + '\n';
  const LaidOutText many = with(lines, {});
  EXPECT_GE(many.rows.size(), 10u);
  EXPECT_LT(many.rows.size(), 200u);
  for (const auto& r : many.rows) EXPECT_LT(r.glyphs.size(), 1000u);
}

}  // namespace
}  // namespace tarnwick::gui
