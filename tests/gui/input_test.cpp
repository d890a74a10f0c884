/*
 * Checks how key presses are shared between code that runs at the start of a frame and a text
 * field drawn later in it. FieldScene builds that frame: its hook can look at or remove presses,
 * then the field handles what is left. Tests queue keys and text on the harness, draw frames and
 * compare the string and the last Response. The field must have the focus before typed text
 * reaches it, so the hooks request it in a frame picked by h.frames().
 */
#include <gtest/gtest.h>

#include "gui/headless.h"
#include "gui/ui.h"

namespace tarnwick::gui {
namespace {

// Known before the field is drawn, so a hook can ask for the focus on it; the field must be given
// the same one.
const Id field_id = Id::from("field");

// A frame with one text field; `before` runs first, with the frame's input.
struct FieldScene {
  std::string text;
  // Holds the result of the last frame drawn and is out of date until the next one.
  Response field;
  std::function<void(Input&)> before;

  // The callable keeps a pointer to the scene, which must outlive it. The hook is looked up in
  // each frame, so a test can replace or clear it between steps.
  std::function<void(Root&)> frame() {
    return [this](Root& root) {
      if (before) before(root.input());
      root.central_panel({}, [&](Ui& ui) { field = ui.add(TextField(text).with_id(field_id)); });
    };
  }
};

TEST(Input, FocusByIdentityTakesEffectInTheSameFrame) {
  HeadlessHarness h;
  FieldScene s;
  bool focused_before_field = false;
  s.before = [&](Input& in) {
    // frames() is 0 during the first step, so this is the second one, after the field has been
    // drawn once without focus.
    if (h.frames() == 1) {
      in.request_focus(field_id);
      // Read right after the request and before the field is drawn, so the focus must be reported
      // at once.
      focused_before_field = in.any_widget_has_focus();
    }
  };
  h.step(s.frame());
  EXPECT_FALSE(s.field.has_focus);
  h.step(s.frame());
  EXPECT_TRUE(focused_before_field);
  EXPECT_TRUE(s.field.has_focus);
  EXPECT_TRUE(s.field.gained_focus);
  s.before = nullptr;
  h.type_text("abc");
  h.run(s.frame());
  EXPECT_EQ(s.text, "abc");
  bool any = false;
  s.before = [&](Input& in) { any = in.any_widget_has_focus() && in.focused() == field_id; };
  h.step(s.frame());
  EXPECT_TRUE(any);
}

TEST(Input, RemovedPressIsNotSeenByATextFieldDrawnLater) {
  HeadlessHarness h;
  FieldScene s;
  s.before = [&](Input& in) {
    if (h.frames() == 0) in.request_focus(field_id);
  };
  h.step(s.frame());
  h.type_text("hello");
  h.run(s.frame());
  ASSERT_TRUE(s.field.has_focus);
  ASSERT_EQ(s.text, "hello");

  // Escape would revert the text and leave the field; removed first, it does neither.
  int removed = 0;
  // consume_key returns how many presses it removed. Summed over the frames drawn, a total of 1
  // shows that the press is not delivered twice.
  s.before = [&](Input& in) { removed += in.consume_key(Modifiers::none(), Key::Escape); };
  h.key(Key::Escape);
  h.run(s.frame());
  EXPECT_EQ(removed, 1);
  EXPECT_TRUE(s.field.has_focus);
  EXPECT_EQ(s.text, "hello");

  // Not removed, the same press reaches the field.
  s.before = nullptr;
  h.key(Key::Escape);
  h.run(s.frame());
  EXPECT_FALSE(s.field.has_focus);
}

TEST(Input, EnterEndsEditingAndStaysInTheFramesInput) {
  HeadlessHarness h;
  FieldScene s;
  bool enter_seen = false, lost = false;
  s.before = [&](Input& in) {
    if (h.frames() == 0) in.request_focus(field_id);
    enter_seen = in.key_pressed(Key::Enter);
  };
  h.step(s.frame());
  h.type_text("example.org");
  h.run(s.frame());
  h.key(Key::Enter);
  // A single step, because a further frame would overwrite both enter_seen and the field's
  // lost_focus.
  h.step(s.frame());
  lost = s.field.lost_focus;
  EXPECT_TRUE(lost);
  EXPECT_TRUE(enter_seen);
  EXPECT_EQ(s.text, "example.org");
}

TEST(Input, RemovedSpaceStillTypesABlankIntoTheFocusedField) {
  HeadlessHarness h;
  FieldScene s;
  s.before = [&](Input& in) {
    if (h.frames() == 0) in.request_focus(field_id);
    // Removes the key press only; the character arrives separately through type_text and must
    // still reach the field.
    in.consume_key(Modifiers::none(), Key::Space);
  };
  h.step(s.frame());
  h.key(Key::Space);
  h.type_text(" ");
  h.run(s.frame());
  EXPECT_EQ(s.text, " ");
}

// Ctrl, the first flag, has to agree with the pattern, while the other two may be held in
// addition: Escape with both of them still matches none(), Space with Ctrl does not. A digit from
// the keypad counts as the same digit.
TEST(Input, CombinationsMatchAsWritten) {
  struct Case {
    Key key;
    Modifiers pressed;
    bool keypad;
    Modifiers pattern;
    Key wanted;
    bool matches;
  } cases[] = {
      {Key::Num1, {true, false, false}, false, Modifiers::ctrl_held(), Key::Num1, true},
      {Key::Num1, {true, true, false}, false, Modifiers::ctrl_held(), Key::Num1, true},
      {Key::Num1, {true, false, true}, false, Modifiers::ctrl_held(), Key::Num1, true},
      {Key::Num1, {true, false, false}, true, Modifiers::ctrl_held(), Key::Num1, true},
      {Key::Num2, {true, false, false}, true, Modifiers::ctrl_held(), Key::Num1, false},
      {Key::Num1, {}, false, Modifiers::ctrl_held(), Key::Num1, false},
      {Key::Space, {}, false, Modifiers::none(), Key::Space, true},
      {Key::Space, {false, true, false}, false, Modifiers::none(), Key::Space, true},
      {Key::Space, {true, false, false}, false, Modifiers::none(), Key::Space, false},
      {Key::Escape, {false, true, true}, false, Modifiers::none(), Key::Escape, true},
  };
  for (const auto& c : cases) {
    HeadlessHarness h;
    int n = -1;
    h.key(c.key, c.pressed, 0, c.keypad);
    h.run([&](Root& root) {
      const int got = root.input().consume_key(c.pattern, c.wanted);
      // The press shows up in only one of the frames that run may draw, so a later 0 must not
      // replace a 1: results 0, 1, 0 give 1. The initial -1 matches neither expected value, so a
      // frame that was never drawn fails the test.
      if (n < 0 || got > 0) n = got;
    });
    EXPECT_EQ(n, c.matches ? 1 : 0) << static_cast<int>(c.key) << " keypad " << c.keypad;
  }
}

TEST(Input, AutoRepeatedPressesCountAndLookingRemovesNothing) {
  HeadlessHarness h;
  int seen = 0, removed = 0;
  // One press with 2 repeats makes the 3 removed below, while key_pressed only says yes or no and
  // so counts 1.
  h.key(Key::F, Modifiers::ctrl_held(), 2);
  h.run([&](Root& root) {
    if (root.input().key_pressed(Key::F)) ++seen;
    removed += root.input().consume_key(Modifiers::ctrl_held(), Key::F);
    EXPECT_FALSE(root.input().key_pressed(Key::F));
  });
  EXPECT_EQ(seen, 1);
  EXPECT_EQ(removed, 3);
}

TEST(Input, TextChangedByTheProgramWhileEditedIsKept) {
  HeadlessHarness h;
  FieldScene s;
  s.before = [&](Input& in) {
    if (h.frames() == 0) in.request_focus(field_id);
  };
  h.step(s.frame());
  h.type_text("fire");
  h.run(s.frame());
  ASSERT_EQ(s.text, "fire");
  // The field still has the focus here. Were it to write its own copy back, "fire" would return,
  // and the typing below would not give plain "ssh".
  s.text.clear();  // as Esc empties the filter
  h.run(s.frame());
  EXPECT_EQ(s.text, "");
  EXPECT_TRUE(s.field.has_focus);
  h.type_text("ssh");
  h.run(s.frame());
  EXPECT_EQ(s.text, "ssh");
}

}  // namespace
}  // namespace tarnwick::gui
