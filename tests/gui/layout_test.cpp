#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "gui/headless.h"
#include "gui/palette.h"
#include "gui/ui.h"

namespace tarnwick::gui {
namespace {

// Runs `content` in the central panel for two frames (the second sees settled memory).
void show(HeadlessHarness& h, const Ui::Content& content, Frame frame = {}) {
  for (int i = 0; i < 2; ++i) h.step([&](Root& root) { root.central_panel(frame, content); });
}

TEST(Layout, RowsRunLeftToRightAndRightToLeftCentredWithSpacing) {
  HeadlessHarness h;
  Rect a, b, c, d;
  float row = 0;
  show(h, [&](Ui& ui) {
    row = ui.style().spacing.interact_size.y;
    ui.horizontal([&](Ui& row) {
      row.set_item_spacing_x(6);
      a = row.allocate_space({40, 10});
      b = row.allocate_space({30, 30});
      row.right_to_left([&](Ui& r) {
        c = r.allocate_space({20, 10});
        d = r.allocate_space({25, 10});
      });
    });
  });
  EXPECT_EQ(a.min.x, 0);
  EXPECT_EQ(b.min.x, 46);
  EXPECT_EQ(a.center().y, row / 2);  // centred in a row as high as an interactive widget
  EXPECT_EQ(b.min.y, 0);             // taller than the row: the row grows
  EXPECT_EQ(c.max.x, 1240);
  EXPECT_EQ(d.max.x, 1240 - 20 - 6);
  EXPECT_EQ(c.center().y, 15);  // centred in the grown row
}

TEST(Layout, TopDownColumnsCentreAndFramesWrapTheirContent) {
  HeadlessHarness h;
  Rect item, card_item;
  Response card;
  float gap = 0;
  show(h, [&](Ui& ui) {
    gap = ui.item_spacing().y;
    ui.vertical_centered([&](Ui& col) { item = col.allocate_space({100, 20}); });
    ui.add_space(8);
    card = ui.frame(Frame{}
                        .with_inner_margin({12, 12, 10, 10})
                        .with_fill(Color::white())
                        .with_stroke({1, palette::border})
                        .with_rounding(8),
                    [&](Ui& c) {
                      c.set_min_width(c.available_width());
                      card_item = c.allocate_space({50, 20});
                    });
  });
  EXPECT_EQ(item.min.x, (1240 - 100) / 2);
  EXPECT_EQ(card.rect.min.y, item.max.y + gap + 8);
  EXPECT_EQ(card.rect.width(), 1240);
  EXPECT_EQ(card.rect.height(), 40);
  EXPECT_EQ(card_item.min, (Vec2{12, card.rect.min.y + 10}));
}

TEST(Layout, GridColumnsLineUpAcrossRowsAndValuesWrapInTheirCell) {
  HeadlessHarness h;
  std::vector<Rect> values;
  Rect caption_long;
  show(h, [&](Ui& ui) {
    values.clear();
    ui.set_max_width(300);
    ui.grid(Id::from("geo_detail"), GridOptions{{12, 5}}, [&](Ui& g) {
      g.label("Port");
      values.push_back(g.label("443").rect);
      g.end_row();
      caption_long = g.label("Reverse (PTR)").rect;
      values.push_back(
          g.label("a long value that certainly does not fit into the rest of the row").rect);
      g.end_row();
    });
  });
  ASSERT_EQ(values.size(), 2u);
  EXPECT_EQ(values[0].min.x, caption_long.max.x + 12);
  EXPECT_EQ(values[1].min.x, values[0].min.x);
  EXPECT_EQ(values[1].min.y, values[0].max.y + 5);
  EXPECT_LE(values[1].max.x, 300);
  EXPECT_GT(values[1].height(), values[0].height());  // wrapped onto further lines
}

TEST(Layout, PanelsTakeTheirStripsInOrderAndRememberADraggedSize) {
  HeadlessHarness h;
  Rect top, bottom, side, central;
  PanelOptions side_options;
  side_options.default_size = 340;
  side_options.min_size = 280;
  side_options.max_size = 640;
  side_options.frame.inner_margin = {14, 14, 10, 10};
  auto frame = [&](Root& root) {
    PanelOptions bar;
    bar.frame.inner_margin = {10, 10, 7, 7};
    root.top_panel(Id::from("top"), bar, [&](Ui& ui) {
      ui.horizontal([&](Ui& row) { row.allocate_space({10, 30}); });
      top = ui.max_rect();
    });
    bar.frame.inner_margin = {10, 10, 4, 4};
    root.bottom_panel(Id::from("bottom"), bar, [&](Ui& ui) { bottom = ui.max_rect(); });
    root.side_panel(Side::Right, Id::from("detail"), side_options,
                    [&](Ui& ui) { side = ui.max_rect(); });
    root.central_panel({}, [&](Ui& ui) { central = ui.max_rect(); });
  };
  h.step(frame);
  h.step(frame);
  EXPECT_EQ(top.min.y, 7);
  EXPECT_EQ(top.max.y, 30 + 7);  // as high as its content
  EXPECT_EQ(bottom.max.y, 760 - 4);
  EXPECT_EQ(bottom.min.y, 760 - 20 + 4);  // no content: the minimum height
  EXPECT_EQ(side.max.x, 1240 - 14);
  EXPECT_EQ(side.min.x, 1240 - 340 + 14);
  EXPECT_EQ(central.max.x, 1240 - 340);
  EXPECT_EQ(central.min.y, 44);

  // Drag the side panel's inner edge 500 pt to the left: it stops at 640.
  const float edge = 1240 - 340 + 2;
  h.move_pointer({edge, 300});
  h.press(PointerButton::Primary);
  h.run(frame);
  h.move_pointer({edge - 500, 300});
  h.run(frame);
  h.release(PointerButton::Primary);
  h.run(frame);
  EXPECT_EQ(side.min.x, 1240 - 640 + 14);
  const std::string store = h.store_text();
  EXPECT_NE(store.find("Size=640.0"), std::string::npos) << store;

  HeadlessHarness again;
  again.load_store_text(store);
  again.step(frame);
  EXPECT_EQ(side.min.x, 1240 - 640 + 14);
}

// A fixed-width column stays centred and keeps its width, also in a region narrower than it;
// what follows it starts below it.
TEST(Layout, CentredColumnKeepsItsWidthInANarrowerRegion) {
  for (float window : {1240.0f, 700.0f}) {
    SCOPED_TRACE(window);
    HeadlessHarness h(HeadlessHarness::Options{{window, 500}});
    Rect left, wide, below;
    float column_width = 0;
    show(h, [&](Ui& ui) {
      ui.centered_column(860, [&](Ui& col) {
        column_width = col.max_rect().width();
        left = col.allocate_space({100, 20});
        wide = col.allocate_space({col.available_width(), 10});
      });
      below = ui.allocate_space({10, 10});
    });
    EXPECT_EQ(column_width, 860);
    EXPECT_EQ(left.min.x, window / 2 - 430);  // aligned left inside the column
    EXPECT_EQ(wide.width(), 860);
    EXPECT_EQ(wide.center().x, window / 2);
    EXPECT_GE(below.min.y, wide.max.y);
  }
}

// Parts of a long page that lie out of view are not drawn but keep their space, so the page
// is as long as before and a part is drawn again once it is in view.
TEST(Layout, PartsOutOfViewKeepTheirSpaceUndrawn) {
  HeadlessHarness h(HeadlessHarness::Options{{400, 300}});
  std::vector<int> drawn;
  Rect end;
  float grown = 40;  // the height of part 50
  const auto page = [&](Root& root) {
    root.central_panel(Frame{}, [&](Ui& ui) {
      ui.scroll_area(Id::from("list"), [&](Ui& area) {
        for (int i = 0; i < 100; ++i)
          area.in_view(Id::from("part").with(i).with(i == 50 ? grown : 0), [&](Ui& part) {
            drawn.push_back(i);
            part.allocate_space({100, i == 50 ? grown : 40});
          });
        end = area.allocate_space({10, 10});
      });
    });
  };
  h.step(page);
  EXPECT_EQ(drawn.size(), 100u);  // nothing known yet: every part is measured
  const Rect first_end = end;
  drawn.clear();
  h.step(page);
  EXPECT_LE(drawn.size(), 8u);
  EXPECT_EQ(drawn.front(), 0);
  EXPECT_EQ(end.min.y, first_end.min.y);
  // A part out of view whose identity changes is measured again.
  grown = 90;
  drawn.clear();
  h.step(page);
  EXPECT_NE(std::find(drawn.begin(), drawn.end(), 50), drawn.end());
  EXPECT_EQ(end.min.y, first_end.min.y + 50);
  // Scrolled to the end, the last parts are drawn and the first are not.
  h.scroll({200, 150}, 1000);
  h.step(page);
  drawn.clear();
  h.step(page);
  EXPECT_EQ(drawn.back(), 99);
  EXPECT_GT(drawn.front(), 90);
}

}  // namespace
}  // namespace tarnwick::gui
