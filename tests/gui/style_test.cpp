/*
 * Checks the light style twice: first as plain values returned by program_style, then by its
 * effect on a real button drawn in the headless harness. The second test installs the style in the
 * harness's context, draws frames, and reads back the rectangles and texts that were painted.
 */
#include <gtest/gtest.h>

#include "gui/headless.h"
#include "gui/palette.h"
#include "gui/theme.h"
#include "gui/ui.h"

namespace tarnwick::gui {
namespace {

TEST(Style, LightStyleOfTheProgram) {
  const Style s = program_style(Style::light());
  EXPECT_EQ(s.font(TextStyle::Small), FontId::proportional(12));
  EXPECT_EQ(s.font(TextStyle::Body), FontId::proportional(14));
  EXPECT_EQ(s.font(TextStyle::Button), FontId::proportional(14));
  EXPECT_EQ(s.font(TextStyle::Heading), FontId::named(20, "strong"));
  EXPECT_EQ(s.font(TextStyle::Monospace), FontId::monospace(13));
  EXPECT_EQ(s.spacing.item_spacing, (Vec2{6, 4}));
  EXPECT_EQ(s.spacing.button_padding, (Vec2{8, 5}));
  EXPECT_EQ(s.spacing.interact_size, (Vec2{40, 28}));
  EXPECT_EQ(s.spacing.menu_margin, Margin::same(6));

  // Holds the visuals by reference, so the style they come from has to outlive the rows.
  struct Row {
    const WidgetVisuals& got;
    Stroke frame, fg;
    Color fill, weak;
    float expansion;
  };
  const Widgets& w = s.visuals.widgets;
  const Color dark = palette::dark_text;
  const Row rows[] = {
      {w.noninteractive,
       {1, palette::border},
       {1, dark},
       Color::hex(0xf8f8f8),
       Color::hex(0xf8f8f8),
       0},
      {w.inactive, {0, {}}, {1, dark}, palette::widget_fill, Color::transparent(), 0},
      {w.hovered,
       {1, palette::hover_frame},
       {1.5f, dark},
       palette::widget_fill,
       palette::widget_fill,
       0},
      {w.active, {1, palette::pressed_frame}, {1.5f, dark}, palette::border, palette::border, 0},
      {w.open,
       {1, Color::hex(0xa0a0a0)},
       {1, Color::black()},
       palette::widget_fill,
       palette::widget_fill,
       0},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(r.got.bg_stroke.width, r.frame.width);
    // A frame of width 0 draws nothing, so its colour is left open; this skips the inactive row.
    if (r.frame.width > 0) {
      EXPECT_EQ(r.got.bg_stroke.color, r.frame.color);
    }
    EXPECT_EQ(r.got.fg_stroke, r.fg);
    EXPECT_EQ(r.got.bg_fill, r.fill);
    EXPECT_EQ(r.got.weak_bg_fill, r.weak);
    EXPECT_EQ(r.got.rounding, 6);
    EXPECT_EQ(r.got.expansion, r.expansion);
  }
  const Visuals& v = s.visuals;
  EXPECT_EQ(v.window_stroke, (Stroke{1, palette::border}));
  EXPECT_EQ(v.window_fill, Color::white());
  EXPECT_EQ(v.window_rounding, 10);
  EXPECT_EQ(v.menu_rounding, 8);
  EXPECT_EQ(v.panel_fill, palette::bar_fill);
  EXPECT_EQ(v.text_cursor, (Stroke{2, dark}));
  EXPECT_EQ(v.selection.bg_fill, palette::selected_fill);
  EXPECT_EQ(v.selection.stroke, (Stroke{1.5f, palette::accent}));
  EXPECT_EQ(v.hyperlink_color, palette::accent);
  EXPECT_EQ(v.faint_bg_color, palette::badge_grey);
  EXPECT_EQ(v.extreme_bg_color, Color::white());
}

// A button at rest shows only its text; hovered, a 1-point frame of the hover frame colour on
// the widget fill.
TEST(Style, ButtonAtRestAndHovered) {
  HeadlessHarness h;
  install_style(h.context());
  // Overwritten in each frame, so after a step it holds the place where the button was last laid
  // out.
  Response button;
  auto frame = [&](Root& root) {
    root.central_panel({}, [&](Ui& ui) { button = ui.button("Pause"); });
  };
  auto rects = [&] {
    std::vector<DrawnItem> out;
    for (const auto& d : h.drawn())
      if (d.kind == DrawnItem::Kind::Rect) out.push_back(d);
    return out;
  };
  h.step(frame);
  h.step(frame);
  // The inactive look has a zero-width frame and a transparent weak fill, so not one rectangle is
  // expected.
  EXPECT_TRUE(rects().empty());
  ASSERT_TRUE(h.find_text("Pause"));
  EXPECT_EQ(h.find_text("Pause")->color, palette::dark_text);
  // 28 is the height of interact_size checked in the test above.
  EXPECT_GE(button.rect.height(), 28);
  // The target comes from the frames already drawn; without them there would be no rectangle to
  // aim at.
  h.move_pointer(button.rect.center());
  h.run(frame);
  const auto r = rects();
  ASSERT_EQ(r.size(), 2u);
  // Items are compared in drawing order: the fill comes first, then the frame on top of it.
  EXPECT_EQ(r[0].color, palette::widget_fill);
  EXPECT_EQ(r[1].color, palette::hover_frame);
}

}  // namespace
}  // namespace tarnwick::gui
