/*
 * Checks which key presses the app's shortcut hook acts on and which it leaves for the widgets.
 * The main test sets a starting state, draws frames so it settles, sends the presses, draws again,
 * and compares both the resulting state and the presses still in the input. The input is read
 * after app.ui has run, so whatever remains is what was not taken. The later tests follow focus,
 * filter and selection on the fixture's own harness.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/ui/table_fixture.h"
#include "app/ui/top_bar.h"

namespace tarnwick::test {
namespace {

using gui::Key;
using gui::Modifiers;

constexpr Modifiers none{};
// The fields are Ctrl, Shift and Alt, in that order.
constexpr Modifiers ctrl{true, false, false};
constexpr Modifiers ctrl_shift{true, true, false};
constexpr Modifiers ctrl_alt{true, false, true};
constexpr Modifiers shift{false, true, false};

// What the hook may change, before and after the presses.
struct State {
  Page page = Page::Connections;
  std::optional<std::size_t> selected;
  std::string filter;
  bool paused = false;
  bool help_open = false;
  bool focus_check_input = false;
  bool filter_focused = false;
  // Compares all fields, so a shortcut that changes something besides its target fails its case.
  friend bool operator==(const State&, const State&) = default;
};

std::ostream& operator<<(std::ostream& out, const State& s) {
  return out << "page " << static_cast<int>(s.page) << ", selected "
             << (s.selected ? std::to_string(*s.selected) : "none") << ", filter \"" << s.filter
             << "\", paused " << s.paused << ", help " << s.help_open << ", focus check "
             << s.focus_check_input << ", filter focused " << s.filter_focused;
}

class Shortcuts : public TableFixture {
 protected:
  // The shortcuts belong to the whole window, not to the table alone. The one connection makes
  // index 0 a valid selection, and its program name contains the filter "fire" used in the cases.
  Shortcuts() {
    whole_window = true;
    const std::size_t p = add_process("firefox", 10);
    add_conn(p, IpAddr::v4(93, 184, 216, 34), 443);
  }
  void set(const State& s) {
    app.page = s.page;
    app.selected = s.selected;
    app.filter = s.filter;
    app.paused = s.paused;
    app.help_open = s.help_open;
    app.focus_check_input = s.focus_check_input;
  }
  // A focus request for the address field counts whether or not the check page took it.
  State state() const {
    return {app.page,      app.selected,  app.filter,
            app.paused,    app.help_open, app.focus_check_input || check_focused,
            filter_focused};
  }
  // Draws the window and notes what of the keys' presses is still in the input afterwards.
  void draw(gui::Root& root) {
    app.ui(root);
    mark_colour = root.style().visuals.selection.stroke.color;
    // Both flags latch: once a frame has seen the focus they stay true until a test resets them,
    // so a focus held in just one of several frames still counts.
    if (root.input().focused() == filter_field_id) filter_focused = true;
    if (root.input().focused() == gui::Id::from("check_input")) check_focused = true;
    for (const auto& press : root.input().key_presses()) left.push_back(press.key);
  }
  void frames(gui::HeadlessHarness& h) {
    h.run([&](gui::Root& root) { draw(root); });
  }

  bool filter_focused = false;
  bool check_focused = false;
  gui::Color mark_colour;
  std::vector<Key> left;
};

// An empty list of reaching keys means the press was consumed, which can happen without a change
// of state, as for Esc with nothing to clear. With the help window open the presses stay in the
// input, and Esc closes the window all the same.
TEST_F(Shortcuts, EachCombinationActsAsDescribedAndIsTakenFromTheInput) {
  struct Case {
    const char* name;
    State before;
    std::function<void(gui::HeadlessHarness&)> press;
    State after;
    std::vector<Key> reaching_widgets;  // presses still in the input after the hook
  };
  const State conns{};
  State selected = conns;
  selected.selected = 0;
  selected.filter = "fire";
  State filtered = conns;
  filtered.filter = "fire";
  State check = conns;
  check.page = Page::Check;
  State check_focus = check;
  check_focus.focus_check_input = true;
  State paused = conns;
  paused.paused = true;
  // Starts from the state with selection and filter, so closing the help window with Esc also
  // shows that neither is cleared by the same press.
  State help = selected;
  help.help_open = true;
  State focused_filter = conns;
  focused_filter.filter_focused = true;
  auto one = [](Key k, Modifiers m = {}, bool keypad = false) {
    return [=](gui::HeadlessHarness& h) { h.key(k, m, 0, keypad); };
  };
  auto together = [](std::vector<std::pair<Key, Modifiers>> presses) {
    // The order within the frame counts: Ctrl+2 then Ctrl+F ends in the address field, Ctrl+1 then
    // Ctrl+F in the filter.
    return [=](gui::HeadlessHarness& h) { h.keys_in_one_frame(presses); };
  };

  const std::vector<Case> cases{
      {"Esc clears the selection first", selected, one(Key::Escape), filtered, {}},
      {"a second Esc empties the filter", filtered, one(Key::Escape), conns, {}},
      {"Esc with nothing to clear", conns, one(Key::Escape), conns, {}},
      {"Shift+Esc is Esc", selected, one(Key::Escape, shift), filtered, {}},
      {"Ctrl+Esc is not Esc", selected, one(Key::Escape, ctrl), selected, {Key::Escape}},
      {"Esc on the check page",
       [&] {
         // Selection and filter are the same before and after: on this page Esc touches neither,
         // yet the press is taken.
         State s = check;
         s.selected = 0;
         s.filter = "fire";
         return s;
       }(),
       one(Key::Escape),
       [&] {
         State s = check;
         s.selected = 0;
         s.filter = "fire";
         return s;
       }(),
       {}},
      {"Space on the check page", check, one(Key::Space), check, {}},
      {"Space pauses", conns, one(Key::Space), paused, {}},
      {"Space resumes", paused, one(Key::Space), conns, {}},
      {"Shift+Space pauses", conns, one(Key::Space, shift), paused, {}},
      {"Ctrl+Space does nothing", conns, one(Key::Space, ctrl), conns, {Key::Space}},
      {"auto-repeated Spaces in one frame act once",
       conns,
       [](gui::HeadlessHarness& h) { h.key(Key::Space, {}, 3); },
       paused,
       {}},
      {"Ctrl+1 from the check page", check, one(Key::Num1, ctrl), conns, {}},
      {"Ctrl+Shift+1", check, one(Key::Num1, ctrl_shift), conns, {}},
      {"Ctrl+Alt+1", check, one(Key::Num1, ctrl_alt), conns, {}},
      {"Ctrl+1 on the number pad", check, one(Key::Num1, ctrl, true), conns, {}},
      {"1 alone types", check, one(Key::Num1), check, {Key::Num1}},
      {"Ctrl+2", conns, one(Key::Num2, ctrl), check_focus, {}},
      {"Ctrl+2 on the number pad", conns, one(Key::Num2, ctrl, true), check_focus, {}},
      {"Ctrl+L", conns, one(Key::L, ctrl), check_focus, {}},
      {"Ctrl+2 and Ctrl+L in one frame",
       conns,
       together({{Key::Num2, ctrl}, {Key::L, ctrl}}),
       check_focus,
       {}},
      {"Ctrl+F on the check page", check, one(Key::F, ctrl), check_focus, {}},
      {"Ctrl+F on the connections page", conns, one(Key::F, ctrl), focused_filter, {}},
      {"Ctrl+2 then Ctrl+F", conns, together({{Key::Num2, ctrl}, {Key::F, ctrl}}), check_focus, {}},
      {"Ctrl+1 then Ctrl+F",
       check,
       together({{Key::Num1, ctrl}, {Key::F, ctrl}}),
       focused_filter,
       {}},
      {"help open: Ctrl+1",
       [&] {
         State s = help;
         s.page = Page::Check;
         return s;
       }(),
       one(Key::Num1, ctrl),
       [&] {
         State s = help;
         s.page = Page::Check;
         return s;
       }(),
       {Key::Num1}},
      {"help open: Ctrl+2", help, one(Key::Num2, ctrl), help, {Key::Num2}},
      {"help open: Ctrl+L", help, one(Key::L, ctrl), help, {Key::L}},
      {"help open: Ctrl+F", help, one(Key::F, ctrl), help, {Key::F}},
      {"help open: Space", help, one(Key::Space), help, {Key::Space}},
      {"help open: Esc closes only the help window",
       help,
       one(Key::Escape),
       selected,
       {Key::Escape}},
      {"help open: Ctrl+Esc closes it too", help, one(Key::Escape, ctrl), selected, {Key::Escape}},
      {"help open: Shift+Esc closes it too",
       help,
       one(Key::Escape, shift),
       selected,
       {Key::Escape}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gui::HeadlessHarness h;  // no focus or popup left from the case before
    set(c.before);
    // Settles the starting state before the press. What these frames saw of focus and keys is
    // thrown away next, so the comparison covers the press alone.
    frames(h);
    filter_focused = check_focused = false;
    left.clear();
    c.press(h);
    frames(h);
    EXPECT_EQ(state(), c.after);
    std::vector<Key> reached;
    // A press left in the input is noted by each draw that still sees it, so neighbouring repeats
    // are merged: Escape, Escape becomes one Escape.
    for (Key k : left)
      if (reached.empty() || reached.back() != k) reached.push_back(k);
    EXPECT_EQ(reached, c.reaching_widgets);
  }
}

// The list has one row, so index 5 points past its end; drawing is enough to drop it, with no key
// pressed.
TEST_F(Shortcuts, SelectionPastTheListIsCleared) {
  app.selected = 5;
  frames(harness);
  EXPECT_FALSE(app.selected.has_value());
}

TEST_F(Shortcuts, CtrlFFocusesTheFilterWhereSpaceTypesABlank) {
  frames(harness);
  harness.key(Key::F, ctrl);
  frames(harness);
  harness.type_text("a");
  // The key press and the text it produces are separate inputs. The single blank in "a b" shows
  // that the field takes the text, while the press neither adds a second blank nor pauses.
  harness.key(Key::Space);
  harness.type_text(" ");
  harness.type_text("b");
  frames(harness);
  EXPECT_EQ(app.filter, "a b");
  EXPECT_FALSE(app.paused);
  // Esc leaves the field alone (the hook took it) and empties the filter.
  harness.key(Key::Escape);
  frames(harness);
  EXPECT_EQ(app.filter, "");
  EXPECT_FALSE(app.paused);
}

TEST_F(Shortcuts, TabReachesATableRowAndEnterSelectsIt) {
  frames(harness);
  const gui::Vec2 row = centre_of("93.184.216.34");
  // The focus mark, in the selection stroke of the style, around the connection row.
  auto row_marked = [&] {
    // The width limit of 600 keeps the marks of narrow widgets from passing for that of a row, and
    // the rectangle must also contain the centre of the address text.
    for (const auto& d : harness.drawn())
      if (d.kind == gui::DrawnItem::Kind::Rect && d.color == mark_colour && d.rect.contains(row) &&
          d.rect.width() > 600)
        return true;
    return false;
  };
  int tabs = 0;
  // The number of stops before the row is left open; the limit of 20 turns an unreachable row into
  // a failure instead of an endless loop.
  while (!row_marked() && tabs < 20) {
    harness.key(Key::Tab);
    frames(harness);
    ++tabs;
  }
  ASSERT_TRUE(row_marked()) << "no Tab reached the connection row";
  // Space is the hook's: it neither pauses while a widget has the focus nor reaches the row.
  harness.key(Key::Space);
  frames(harness);
  EXPECT_FALSE(app.paused);
  EXPECT_FALSE(app.selected.has_value());
  // Enter goes to the focused row, whose connection is the first in the monitor, hence index 0.
  harness.key(Key::Enter);
  frames(harness);
  EXPECT_EQ(app.selected, std::optional<std::size_t>(0));
}

}  // namespace
}  // namespace tarnwick::test
