/*
 * Checks the small painting helpers and buttons by what they draw on a headless harness. A test
 * paints a frame, then reads the list of drawn items and compares texts, colours and rectangles
 * with the expected values and the widths the helpers returned. Items of one kind keep their
 * drawing order, so an index stands for the call that drew it. Helpers that build a layout, button
 * or text are compared field by field.
 */
#include <gtest/gtest.h>

#include <functional>

#include "app/ui/small_widgets.h"
#include "gui/glyphs.h"
#include "gui/headless.h"
#include "gui/palette.h"

namespace tarnwick {
namespace {

using gui::DrawnItem;

class SmallWidgets : public ::testing::Test {
 protected:
  // One frame whose central panel hands its painter to `paint`.
  void paint(const std::function<void(const gui::Painter&)>& fn) {
    harness.step([&](gui::Root& root) {
      root.central_panel(gui::Frame{}, [&](gui::Ui& ui) { fn(ui.painter()); });
    });
  }
  std::vector<DrawnItem> drawn(DrawnItem::Kind kind) const {
    std::vector<DrawnItem> out;
    for (const auto& item : harness.drawn())
      if (item.kind == kind) out.push_back(item);
    return out;
  }

  gui::HeadlessHarness harness;
  const gui::FontId font = gui::FontId::proportional(13);
};

// A cell of 103.9 - 100 = 3.9 points draws nothing and returns 0; exactly 4 points is enough.
TEST_F(SmallWidgets, CellTextNeedsFourPoints) {
  // A letter small enough to fit into either cell.
  const gui::FontId tiny = gui::FontId::proportional(5);
  // Starts at -1 so that a returned 0 differs from a paint that never ran.
  float width = -1, letter = 0;
  paint([&](const gui::Painter& p) {
    letter = p.lay_out_single("l", tiny, palette::dark_text).size.x;
    width = paint_cell_text(p, {{100, 100}, {103.9f, 128}}, "l", tiny, palette::dark_text);
  });
  // The letter would fit into 3.9 points, so it is the lower limit and not a lack of room that
  // keeps the cell empty.
  ASSERT_LT(letter, 3.9f);
  EXPECT_EQ(width, 0);
  EXPECT_TRUE(drawn(DrawnItem::Kind::Text).empty());

  paint([&](const gui::Painter& p) {
    letter = p.lay_out_single("l", tiny, palette::dark_text).size.x;
    width = paint_cell_text(p, {{100, 100}, {104, 128}}, "l", tiny, palette::dark_text);
  });
  EXPECT_FLOAT_EQ(width, letter);
  const auto texts = drawn(DrawnItem::Kind::Text);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].text, "l");
  EXPECT_EQ(texts[0].rect.min.x, 100);
}

TEST_F(SmallWidgets, CellTextIsOneRowCutWithEllipsisAndCentred) {
  float whole = 0, cut = 0, broken = 0;
  paint([&](const gui::Painter& p) {
    whole = paint_cell_text(p, {{0, 100}, {400, 128}}, "example.org", font, palette::dark_text);
    cut = paint_cell_text(p, {{0, 200}, {40, 228}}, "a-long-host-name.example.org", font,
                          palette::grey_text);
    broken = paint_cell_text(p, {{0, 300}, {400, 328}}, "first\nsecond", font, palette::dark_text);
    // Empty text adds no drawn item, so the four calls leave three texts.
    paint_cell_text(p, {{0, 400}, {400, 428}}, "", font, palette::dark_text);
  });
  const auto texts = drawn(DrawnItem::Kind::Text);
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0].text, "example.org");
  // The middle of a cell from 100 to 128: (100 + 128) / 2 = 114.
  EXPECT_FLOAT_EQ(texts[0].rect.center().y, 114);
  EXPECT_FLOAT_EQ(texts[0].rect.width(), whole);
  EXPECT_EQ(texts[0].color, palette::dark_text);

  EXPECT_TRUE(texts[1].text.ends_with("…")) << texts[1].text;
  EXPECT_LE(cut, 40);
  EXPECT_GT(cut, 0);
  EXPECT_EQ(texts[1].color, palette::grey_text);

  // A line break ends the row early and leaves an ellipsis although the cell is 400 wide; the
  // height below 20 confirms that the second line takes no room.
  EXPECT_EQ(texts[2].text, "first…");
  EXPECT_FLOAT_EQ(texts[2].rect.center().y, 314);
  EXPECT_LT(texts[2].rect.height(), 20);
  EXPECT_GT(broken, 0);
}

// The ten points are padding, five on each side: a badge at x 100 has its text at 105. The height
// is 18 around the given y, so y 50 gives 41 to 59. An empty text still draws the 10-point box,
// but no text item.
TEST_F(SmallWidgets, BadgeIsTextWidthPlusTen) {
  float empty = 0, code = 0;
  paint([&](const gui::Painter& p) {
    empty = paint_badge(p, 10, 50, "", palette::light_blue, palette::accent);
    code = paint_badge(p, 100, 50, "DE", palette::light_blue, palette::accent);
  });
  EXPECT_EQ(empty, 10);
  const auto rects = drawn(DrawnItem::Kind::Rect);
  ASSERT_EQ(rects.size(), 2u);
  EXPECT_EQ(rects[0].rect, (gui::Rect{{10, 41}, {20, 59}}));
  EXPECT_EQ(rects[0].color, palette::light_blue);

  const auto texts = drawn(DrawnItem::Kind::Text);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].text, "DE");
  EXPECT_EQ(texts[0].color, palette::accent);
  EXPECT_FLOAT_EQ(texts[0].rect.min.x, 105);
  EXPECT_FLOAT_EQ(texts[0].rect.center().y, 50);
  EXPECT_FLOAT_EQ(code, texts[0].rect.width() + 10);
  EXPECT_FLOAT_EQ(rects[1].rect.width(), code);
  EXPECT_FLOAT_EQ(rects[1].rect.height(), 18);
}

// An empty label gives one section rather than a second, empty one, so no leading space of 7
// widens a bare glyph.
TEST_F(SmallWidgets, IconTextGapOnlyWithLabel) {
  const gui::TextLayout glyph = icon_text(glyph::globe, "", palette::light_grey);
  ASSERT_EQ(glyph.sections.size(), 1u);
  EXPECT_EQ(glyph.sections[0].format.font, icons_font(15));
  EXPECT_EQ(glyph.sections[0].format.leading_space, 0);
  EXPECT_EQ(glyph.sections[0].format.color, palette::light_grey);

  const gui::TextLayout labelled = icon_text(glyph::copy, "Copy name", palette::dark_text);
  ASSERT_EQ(labelled.sections.size(), 2u);
  EXPECT_EQ(labelled.sections[1].text, "Copy name");
  EXPECT_EQ(labelled.sections[1].format.font, gui::FontId::proportional(14));
  EXPECT_EQ(labelled.sections[1].format.leading_space, 7);
  EXPECT_EQ(labelled.sections[1].format.color, palette::dark_text);

  // Laid out, the label starts 7 pt after the glyph; alone, the glyph has no gap.
  float glyph_width = 0, labelled_width = 0, label_width = 0;
  paint([&](const gui::Painter& p) {
    glyph_width = p.lay_out(icon_text(glyph::copy, "", palette::dark_text)).size.x;
    labelled_width = p.lay_out(labelled).size.x;
    label_width =
        p.lay_out_single("Copy name", gui::FontId::proportional(14), palette::dark_text).size.x;
    EXPECT_FLOAT_EQ(glyph_width,
                    p.lay_out_single(glyph::copy, icons_font(15), palette::dark_text).size.x);
  });
  EXPECT_FLOAT_EQ(labelled_width, glyph_width + 7 + label_width);
}

TEST_F(SmallWidgets, AccentButtonAndHeading) {
  const gui::Button b = accent_button("Check");
  EXPECT_EQ(b.fill, palette::accent);
  EXPECT_EQ(b.stroke, (gui::Stroke{1, palette::accent}));
  EXPECT_EQ(b.min_size, (gui::Vec2{96, 30}));
  // std::get throws if the button holds anything but rich text, which GoogleTest reports as a
  // failure.
  const auto& text = std::get<gui::RichText>(b.content);
  EXPECT_EQ(text.color, palette::white);
  EXPECT_EQ(text.style, gui::TextStyle::Button);

  const gui::RichText h = heading_text("About");
  EXPECT_EQ(h.size, 17);
  EXPECT_EQ(h.family, gui::FontFamily::named("strong"));
  EXPECT_EQ(h.color, palette::dark_text);
}

// The button does not flip the value itself: it is told whether it is on and returns true when
// clicked, and the caller flips. The light-blue fill therefore shows in a frame drawn after the
// flip.
TEST_F(SmallWidgets, ToggleButtonClickAndFill) {
  bool on = false;
  int clicks = 0;
  gui::Rect button_rect;
  auto bar = [&](gui::Root& root) {
    root.central_panel(gui::Frame{}, [&](gui::Ui& ui) {
      ui.horizontal([&](gui::Ui& row) {
        if (toggle_button(row, on, glyph::history, "", "Show closed")) {
          on = !on;
          ++clicks;
        }
        vertical_separator(row);
      });
    });
  };
  harness.step(bar);
  const auto rects = drawn(DrawnItem::Kind::Rect);
  // The separator: 1 × 22 in the border colour.
  ASSERT_FALSE(rects.empty());
  // The separator is painted after the button, so it is the last rectangle.
  EXPECT_EQ(rects.back().rect.size(), (gui::Vec2{1, 22}));
  EXPECT_EQ(rects.back().color, palette::border);
  const auto glyph = harness.find_text(glyph::history);
  ASSERT_TRUE(glyph);
  harness.click(glyph->rect.center());
  harness.run(bar);
  // One click must count once, even if run draws several frames.
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(on);
  bool tinted = false;
  for (const auto& r : drawn(DrawnItem::Kind::Rect))
    if (r.color == palette::light_blue && r.rect.width() >= 32 && r.rect.height() >= 30)
      tinted = true;
  EXPECT_TRUE(tinted);
}

}  // namespace
}  // namespace tarnwick
