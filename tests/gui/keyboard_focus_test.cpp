#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "gui/headless.h"
#include "gui/ui.h"

namespace tarnwick::gui {
namespace {

constexpr Modifiers shift{false, true, false};

// Two buttons, a text field and a clickable row in one panel, and optionally a modal area
// with one button; `before` runs first with the frame's input, as the UI hook would.
struct FocusScene {
  std::string text;
  int first = 0, second = 0, row = 0, dialog = 0;
  bool modal = false;
  Color mark_colour;
  Response first_r, second_r, field_r, row_r;
  std::function<void(Input&)> before;

  std::function<void(Root&)> frame() {
    return [this](Root& root) {
      if (before) before(root.input());
      mark_colour = root.style().visuals.selection.stroke.color;
      root.central_panel({}, [&](Ui& ui) {
        first_r = ui.button("First");
        first += first_r.clicked;
        second_r = ui.button("Second");
        second += second_r.clicked;
        field_r = ui.add(TextField(text).with_id(Id::from("field")));
        row_r = ui.allocate_rect({300, 28}, Sense::click_only());
        row += row_r.clicked;
        // A drag handle is not a stop.
        ui.allocate_rect({300, 6}, Sense::click_and_drag());
      });
      if (modal)
        root.modal(Id::from("dialog"), [&](Ui& ui) {
          if (ui.button("Close").clicked) ++dialog;
        });
    };
  }
};

class KeyboardFocus : public ::testing::Test {
 protected:
  void tab(Modifiers m = {}) {
    h.key(Key::Tab, m);
    h.run(s.frame());
  }
  void press(Key k, Modifiers m = {}) {
    h.key(k, m);
    h.run(s.frame());
  }
  // The focus mark: a stroke in the selection colour on the widget's rectangle.
  std::optional<Rect> mark() const {
    for (const auto& d : h.drawn())
      if (d.kind == DrawnItem::Kind::Rect && d.color == s.mark_colour) return d.rect;
    return std::nullopt;
  }

  // Whether the mark lies on `r` (a stroke reaches a little beyond its rectangle).
  bool marks(const Rect& r) const {
    const auto m = mark();
    return m && std::abs(m->center().x - r.center().x) < 1 &&
           std::abs(m->center().y - r.center().y) < 1 && std::abs(m->width() - r.width()) < 3 &&
           std::abs(m->height() - r.height()) < 3;
  }

  HeadlessHarness h;
  FocusScene s;
};

TEST_F(KeyboardFocus, TabVisitsTheWidgetsInDrawingOrderAndSpaceOrEnterActivates) {
  h.step(s.frame());
  EXPECT_FALSE(mark());
  tab();
  EXPECT_TRUE(s.first_r.has_focus);
  EXPECT_TRUE(marks(s.first_r.rect));
  press(Key::Space);
  EXPECT_EQ(s.first, 1);
  press(Key::Enter);
  EXPECT_EQ(s.first, 2);
  press(Key::Enter, shift);  // Shift does not matter, Ctrl does
  EXPECT_EQ(s.first, 3);
  press(Key::Enter, Modifiers::ctrl_held());
  EXPECT_EQ(s.first, 3);

  tab();
  EXPECT_FALSE(s.first_r.has_focus);
  EXPECT_TRUE(s.second_r.has_focus);
  EXPECT_TRUE(marks(s.second_r.rect));

  // Into the text field: typing edits it, and a blank is text there, not an activation.
  tab();
  EXPECT_TRUE(s.field_r.has_focus);
  EXPECT_TRUE(marks(s.field_r.rect));  // the edited field's own frame
  h.type_text("a b");
  h.run(s.frame());
  EXPECT_EQ(s.text, "a b");
  EXPECT_EQ(s.second, 0);

  // Out of it to the row; Enter activates the row. The drag handle is passed over.
  tab();
  EXPECT_FALSE(s.field_r.has_focus);
  EXPECT_TRUE(s.row_r.has_focus);
  press(Key::Enter);
  EXPECT_EQ(s.row, 1);
  tab();
  EXPECT_TRUE(s.first_r.has_focus);  // round again

  // Shift+Tab goes back.
  tab(shift);
  EXPECT_TRUE(s.row_r.has_focus);
  tab(shift);
  EXPECT_TRUE(s.field_r.has_focus);
  tab(shift);
  EXPECT_TRUE(s.second_r.has_focus);
  EXPECT_EQ(s.first + s.second, 3);  // moving the focus activated nothing
}

TEST_F(KeyboardFocus, APressTakenBeforeTheWidgetIsDrawnDoesNotActivateIt) {
  h.step(s.frame());
  tab();
  ASSERT_TRUE(s.first_r.has_focus);
  bool focused_seen = false;
  s.before = [&](Input& in) {
    focused_seen = in.any_widget_has_focus() && in.focused() == s.first_r.id;
    in.consume_key(Modifiers::none(), Key::Space);
  };
  press(Key::Space);
  EXPECT_TRUE(focused_seen);
  EXPECT_EQ(s.first, 0);
  EXPECT_TRUE(s.first_r.has_focus);
  press(Key::Enter);
  EXPECT_EQ(s.first, 1);
}

TEST_F(KeyboardFocus, APointerPressEndsTheKeyboardFocus) {
  h.step(s.frame());
  tab();
  ASSERT_TRUE(mark());
  h.click(s.row_r.rect.center());
  h.run(s.frame());
  EXPECT_EQ(s.row, 1);
  EXPECT_FALSE(mark());
  bool any = true;
  s.before = [&](Input& in) { any = in.any_widget_has_focus(); };
  press(Key::Space);
  EXPECT_FALSE(any);
  EXPECT_EQ(s.first + s.second + s.row, 1);
}

TEST_F(KeyboardFocus, UnderAModalAreaOnlyItsWidgetsTakeTheFocus) {
  h.step(s.frame());
  tab();
  ASSERT_TRUE(s.first_r.has_focus);
  s.modal = true;
  h.step(s.frame());
  h.step(s.frame());
  EXPECT_FALSE(s.first_r.has_focus);
  press(Key::Enter);
  EXPECT_EQ(s.first, 0);
  tab();
  tab();  // the dialog's only button again, not the panel's
  press(Key::Enter);
  EXPECT_EQ(s.dialog, 1);
  EXPECT_EQ(s.first + s.second + s.row, 0);
}

TEST(KeyboardFocusMenu, EnterOpensAMenuAndAnEntryPressedFromTheKeyboardClosesIt) {
  HeadlessHarness h;
  int about = 0;
  bool open = false;
  auto frame = [&](Root& root) {
    open = false;
    root.central_panel({}, [&](Ui& ui) {
      ui.menu_button(MenuButton(Button(RichText("Menu"))), [&](Ui& menu) {
        open = true;
        if (menu.button("About").clicked) ++about;
      });
    });
  };
  auto key = [&](Key k) {
    h.key(k);
    h.run(frame);
  };
  h.step(frame);
  key(Key::Tab);
  key(Key::Enter);
  ASSERT_TRUE(open);
  key(Key::Tab);  // the menu's entry follows its button
  key(Key::Enter);
  EXPECT_EQ(about, 1);
  EXPECT_FALSE(open);
}

}  // namespace
}  // namespace tarnwick::gui
