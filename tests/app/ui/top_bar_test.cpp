/*
 * Runs the app in a headless harness and checks what the top bar draws and what clicks, keys and
 * hovering change. The tests set state on the shared app object or send input, let frames run, and
 * then look the items up again by text or glyph, since positions and colours belong to the last
 * frame drawn. Input therefore needs a frame drawn before it, to have something to aim at, and
 * frames after it, to take effect. Where the moment matters, the checks look at the very frame in
 * which a click acted.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bar_fixture.h"

namespace tarnwick {
namespace {

using namespace std::chrono_literals;
using gui::DrawnItem;

// Adds to the shared fixture a click that stops at the frame in which it acts, and two lookups in
// the items drawn last.
class TopBar : public test::BarFixture {
 protected:
  // A click and exactly the frames of its pointer move, press and release: what is drawn
  // afterwards is the frame in which the click acted.
  void click_frame(gui::Vec2 at) {
    harness.click(at);
    // One frame each for move, press and release. Further frames would hide a reaction that comes
    // too late, because the tests using this check what the click's own frame shows.
    for (int i = 0; i < 3; ++i) frame();
  }
  // Finds the first text field that lies wholly above bar_bottom, so a field further down the page
  // is not taken for the filter. Empty when the bar draws none, as on the check page.
  std::optional<DrawnItem> filter_field() const {
    for (const auto& d : harness.drawn())
      if (d.kind == DrawnItem::Kind::TextField && d.rect.max.y <= bar_bottom) return d;
    return std::nullopt;
  }
  // Compares colours exactly over whatever rects_around reports for the item. A background, a
  // border stroke and a frame shared with a neighbour are thus found by colour alone, not told
  // apart by shape.
  bool has_fill(const DrawnItem& item, gui::Color fill) const {
    for (const auto& r : rects_around(item))
      if (r.color == fill) return true;
    return false;
  }
};

// -- tabs and the narrow rule

TEST_F(TopBar, CheckPageHoldsMenuButtonAndTabsOnlyAndTheConnectionsTabBringsTheRestBack) {
  app.page = Page::Check;
  frame();
  EXPECT_TRUE(in_bar(glyph::menu));
  EXPECT_TRUE(in_bar("Connections"));
  EXPECT_TRUE(in_bar("Check address"));
  EXPECT_FALSE(filter_field());
  for (const char* absent : {"Closed", "Local network", "Pause", glyph::remove})
    EXPECT_FALSE(in_bar(absent)) << absent;

  // The position is that of the frame drawn above; the click has nothing to aim at without it.
  click_frame(in_bar("Connections")->rect.center());
  // The frame of the click already holds the rest of the bar and the table.
  EXPECT_EQ(app.page, Page::Connections);
  EXPECT_TRUE(filter_field());
  for (const char* shown : {"Closed", "Local network", "Pause", glyph::remove})
    EXPECT_TRUE(in_bar(shown)) << shown;
  EXPECT_TRUE(shows("Program / destination (DNS)"));
}

TEST_F(TopBar, SelectedTabIsWhiteWithABorderTheOtherLetsTheFrameShow) {
  struct Case {
    Page page;
    const char* selected;
    const char* other;
  };
  const std::vector<Case> cases{{Page::Connections, "Connections", "Check address"},
                                {Page::Check, "Check address", "Connections"}};
  // Both pages take a turn as the selected one, so a look fixed to one of the two tabs fails in
  // one of the rounds.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.selected);
    app.page = c.page;
    // Parked here so that a hover fill cannot get into the colour comparison.
    harness.move_pointer({600, 400});  // away from the tabs
    frame();
    const auto selected = in_bar(c.selected);
    const auto other = in_bar(c.other);
    ASSERT_TRUE(selected && other);
    EXPECT_TRUE(has_fill(*selected, palette::white));
    EXPECT_TRUE(has_fill(*selected, palette::border));  // the 1 pt stroke
    EXPECT_FALSE(has_fill(*other, palette::white));
    EXPECT_TRUE(has_fill(*other, palette::widget_fill));  // the frame behind both
  }
}

// Typed text goes to the focused field, so the contents of app.check_input tell where the focus
// is.
TEST_F(TopBar, CheckAddressTabRequestsTheFocusAgainOnTheCheckPage) {
  frame();
  click_in_bar("Check address");
  EXPECT_EQ(app.page, Page::Check);
  harness.type_text("abc");
  run();
  EXPECT_EQ(app.check_input, "abc");

  // Focus elsewhere, then the tab of the page already shown.
  click_at({600, 600});
  // This x has to get lost: the click outside took the focus from the field, and check_input stays
  // at abc.
  harness.type_text("x");
  run();
  EXPECT_EQ(app.check_input, "abc");
  // The page does not change this time, so a focus request tied to the change of page would not be
  // enough; the click itself must make it.
  click_in_bar("Check address");
  EXPECT_EQ(app.page, Page::Check);
  harness.type_text("d");  // the focused field's text is selected, so it is replaced
  run();
  EXPECT_EQ(app.check_input, "d");
}

// Takes the field's left edge from a wide window, then builds windows that leave exactly the
// wanted points after it. With an edge at 300, the 639 case would get a window 300 + 639 + 10 =
// 949 wide.
TEST_F(TopBar, NarrowBelow640PointsLeftAfterTheTabs) {
  frame();
  frame();  // texts laid out with every glyph baked
  // What is left for the filter field and the rest: from the field's left edge to the row's
  // right end, 10 pt inside the window.
  const auto wide_field = filter_field();
  ASSERT_TRUE(wide_field);
  const float field_x = wide_field->rect.min.x;
  struct Case {
    float left;
    bool narrow;
  };
  // The rule is strictly below 640: 639 is narrow, 640 itself is already wide.
  for (const Case& c : std::vector<Case>{{639, true}, {640, false}, {641, false}}) {
    SCOPED_TRACE(c.left);
    // The size is fixed when a harness is built, so each case gets its own, drawing the same app
    // object. Two steps, as above, so that the layout checked is not that of the first frame.
    gui::HeadlessHarness h({{field_x + c.left + 10, 500}, 1});
    h.step([&](gui::Root& root) { app.ui(root); });
    h.step([&](gui::Root& root) { app.ui(root); });
    std::optional<DrawnItem> field;
    // filter_field reads the fixture's own harness and cannot be used for h.
    for (const auto& d : h.drawn())
      if (d.kind == DrawnItem::Kind::TextField) field = d;
    ASSERT_TRUE(field);
    EXPECT_FLOAT_EQ(field->rect.width(), c.narrow ? 140 : 260);
    EXPECT_EQ(h.find_text("Closed").has_value(), !c.narrow);
    EXPECT_EQ(h.find_text("Local network").has_value(), !c.narrow);
    EXPECT_EQ(h.find_text("Pause").has_value(), !c.narrow);
    // The glyphs stay.
    EXPECT_TRUE(h.find_text(glyph::history));
    EXPECT_TRUE(h.find_text(glyph::network));
    EXPECT_TRUE(h.find_text(glyph::pause));
  }
}

// -- filter and tools

TEST_F(TopBar, ClearButtonWhileTheFilterIsNotEmpty) {
  struct Case {
    const char* filter;
    bool button;
  };
  // Two spaces count as a filter too: the button depends on the text being non-empty, not on it
  // holding a word.
  for (const Case& c : std::vector<Case>{{"", false}, {"a", true}, {"  ", true}}) {
    app.filter = c.filter;
    frame();
    EXPECT_EQ(in_bar(glyph::cancel).has_value(), c.button) << "\"" << c.filter << "\"";
  }

  // The loop leaves two spaces behind; without this the typed x would not be the whole filter.
  app.filter.clear();
  frame();
  click_at(filter_field()->rect.center());
  harness.type_text("x");
  run();
  EXPECT_EQ(app.filter, "x");
  const auto clear = in_bar(glyph::cancel);
  ASSERT_TRUE(clear);
  EXPECT_EQ(clear->color, palette::grey_text);
  // Without frame: no background and no border, also under the pointer.
  harness.move_pointer(clear->rect.center());
  run();
  EXPECT_TRUE(rects_around(*clear).empty());
  click_frame(clear->rect.center());
  EXPECT_EQ(app.filter, "");
  // The frame of the click may still hold the button, as the click is handled while the bar is
  // being drawn. One more frame draws it from the emptied filter.
  frame();
  EXPECT_FALSE(in_bar(glyph::cancel));
}

TEST_F(TopBar, PauseButtonFollowsPausedWhoeverSetIt) {
  // One of the two states of the button; tinted stands for the light blue fill behind the label.
  struct Look {
    const char* label;
    const char* glyph;
    bool tinted;
  };
  const Look running{"Pause", glyph::pause, false};
  const Look paused{"Resume", glyph::play, true};
  harness.move_pointer({600, 400});
  // ASSERT_TRUE inside a lambda leaves only the lambda: a missing label skips the checks that
  // dereference it, and the test goes on.
  auto expect_look = [&](const Look& look) {
    const auto label = in_bar(look.label);
    ASSERT_TRUE(label) << look.label;
    EXPECT_TRUE(in_bar(look.glyph));
    EXPECT_EQ(has_fill(*label, palette::light_blue), look.tinted) << look.label;
  };

  app.paused = true;  // as the Space key or anyone else would
  frame();
  expect_look(paused);
  app.paused = false;
  frame();
  expect_look(running);

  click_in_bar("Pause");
  EXPECT_TRUE(app.paused);
  // Takes the pointer off the button just clicked, so that a hover look does not cover the tint.
  harness.move_pointer({600, 400});
  run();
  expect_look(paused);
  harness.key(gui::Key::Space);
  run();
  EXPECT_FALSE(app.paused);
  expect_look(running);
}

TEST_F(TopBar, RemoveClosedClearsTheSelectionAndTheClosedLeaveTheListInThatFrame) {
  const std::size_t p = add_process("firefox", 4242);
  add_conn(p, IpAddr::v4(198, 51, 100, 10), 443);
  const std::size_t closed = add_closed(p, IpAddr::v4(203, 0, 113, 20), 443, 30s);
  set_names(IpAddr::v4(198, 51, 100, 10), {"open.example"});
  set_names(IpAddr::v4(203, 0, 113, 20), {"gone.example"});
  // The selected connection is the one about to go. A selection kept past its removal would refer
  // to something no longer in the list.
  app.selected = closed;
  frame();
  ASSERT_TRUE(shows("gone.example"));
  ASSERT_TRUE(shows("2 seen since"));

  click_frame(in_bar(glyph::remove)->rect.center());
  EXPECT_EQ(app.selected, std::nullopt);
  // Of the two connections the open one stays.
  EXPECT_EQ(app.monitor.connections.size(), 1u);
  EXPECT_FALSE(shows("gone.example"));
  EXPECT_TRUE(shows("open.example"));
  EXPECT_TRUE(shows("1 seen since"));
}

// -- menu button, chips, keys and texts

TEST_F(TopBar, MenuButtonShowsTheLogoOrTheMenuGlyphAndASecondClickClosesItsPopup) {
  frame();
  const auto glyph_item = in_bar(glyph::menu);
  ASSERT_TRUE(glyph_item);
  EXPECT_EQ(glyph_item->color, palette::dark_text);
  // The minimum size applies to the shape around the glyph, not to the glyph itself.
  const auto button = around(*glyph_item);
  ASSERT_TRUE(button);
  EXPECT_GE(button->rect.width(), 36);
  EXPECT_GE(button->rect.height(), 30);

  click_at(glyph_item->rect.center());
  EXPECT_TRUE(menu_open());
  // Texts that name the service show the configured host.
  EXPECT_TRUE(below_bar("Look up location online (ip-api.com)"));
  // This click hits the button while its popup is open. If it closed the popup as a click
  // elsewhere and then opened it as a click on the button, the menu would never go away.
  click_at(glyph_item->rect.center());
  EXPECT_FALSE(menu_open());
  // A click anywhere else closes it too.
  click_at(glyph_item->rect.center());
  ASSERT_TRUE(menu_open());
  click_at({900, 500});
  EXPECT_FALSE(menu_open());

  // An opaque white picture of 4 by 4 pixels with 4 bytes each, 64 bytes in all. It is far smaller
  // than the 24 pt checked below, so the drawn size cannot come from the texture.
  const std::vector<std::uint8_t> pixels(4 * 4 * 4, 255);
  app.logo = harness.context().load_texture("logo", 4, 4, pixels);
  frame();
  EXPECT_FALSE(in_bar(glyph::menu));
  std::optional<DrawnItem> logo;
  // An image has no text to search for, so the logo is found by its kind and its place within the
  // bar.
  for (const auto& d : harness.drawn())
    if (d.kind == DrawnItem::Kind::Image && d.rect.max.y <= bar_bottom) logo = d;
  ASSERT_TRUE(logo);
  EXPECT_FLOAT_EQ(logo->rect.width(), 24);
  EXPECT_FLOAT_EQ(logo->rect.height(), 24);
  const auto logo_button = around(*logo);
  ASSERT_TRUE(logo_button);
  EXPECT_GE(logo_button->rect.width(), 36);
  EXPECT_GE(logo_button->rect.height(), 30);
  click_at(logo->rect.center());
  EXPECT_TRUE(menu_open());
}

TEST_F(TopBar, ChipsFlipTheirSettings) {
  frame();
  // The expected values rest on the starting settings, closed connections shown and local network
  // hidden: one click turns the first off, the other turns the second on.
  click_in_bar("Closed");
  EXPECT_FALSE(app.settings.show_closed);
  click_in_bar("Local network");
  EXPECT_TRUE(app.settings.show_lan);
  harness.move_pointer({600, 400});
  run();
  EXPECT_FALSE(has_fill(*in_bar("Closed"), palette::light_blue));
  EXPECT_TRUE(has_fill(*in_bar("Local network"), palette::light_blue));
}

TEST_F(TopBar, CtrlFTypesIntoTheFilterField) {
  frame();
  harness.key(gui::Key::F, gui::Modifiers::ctrl_held());
  // No click comes before the typing, so the text reaches the filter through the focus set by the
  // shortcut.
  harness.type_text("fox");
  run();
  EXPECT_EQ(app.filter, "fox");
}

TEST_F(TopBar, TextsAndHoverTextsInBothLanguages) {
  struct Case {
    const char* target_en;
    const char* target_de;
    const char* hover_en;
    const char* hover_de;
  };
  // Targets are looked up by what the bar draws: a label, a glyph that is the same in both
  // languages, or the hint shown in the empty filter field.
  const std::vector<Case> cases{
      {glyph::menu, glyph::menu, "Menu", "Menü"},
      {"Connections", "Verbindungen", "Programs with internet connections (Ctrl+1)",
       "Programme mit Internetverbindung (Strg+1)"},
      {"Check address", "Adresse prüfen", "Look up a URL, name or IP address (Ctrl+L)",
       "URL, Name oder IP-Adresse nachschlagen (Strg+L)"},
      {"Filter: program, name, IP, country …", "Filtern: Programm, Name, IP, Land …",
       "Ctrl+F – all words must match", "Strg+F – mehrere Wörter müssen alle vorkommen"},
      {"Closed", "Beendete", "Also show connections that existed since start",
       "Auch Verbindungen zeigen, die seit dem Start bestanden haben"},
      {"Local network", "Lokales Netz",
       "Also show connections to the local network (192.168.x.x etc.)",
       "Auch Verbindungen ins eigene Netz (192.168.x.x usw.) zeigen"},
      {"Pause", "Anhalten", "Freeze the list to read it (Space)",
       "Liste anhalten, um in Ruhe zu lesen (Leertaste)"},
      {glyph::remove, glyph::remove, "Remove closed connections from the list",
       "Beendete Verbindungen aus der Liste entfernen"},
  };
  for (const UiLanguage language : {UiLanguage::En, UiLanguage::De}) {
    set_ui_language(language);
    for (const Case& c : cases) {
      const bool en = language == UiLanguage::En;
      SCOPED_TRACE(en ? c.hover_en : c.hover_de);
      // Leaves the previous target and draws the bar anew, so that the lookup below finds the
      // texts of the language just set.
      harness.move_pointer({600, 400});
      run();
      const auto target = in_bar(en ? c.target_en : c.target_de);
      ASSERT_TRUE(target);
      harness.move_pointer(target->rect.center());
      run();
      EXPECT_TRUE(shows(en ? c.hover_en : c.hover_de));
    }
  }
  app.paused = true;
  set_ui_language(UiLanguage::De);
  // The last frame drawn was German and not yet paused, so the button is still found under its old
  // label. The run after it draws the new one.
  harness.move_pointer(in_bar("Anhalten")->rect.center());
  run();
  EXPECT_TRUE(in_bar("Fortsetzen"));
  EXPECT_TRUE(shows("Liste wieder laufend aktualisieren (Leertaste)"));
  // The pointer stays on the button: a hover text already showing must change its language too.
  set_ui_language(UiLanguage::En);
  run();
  EXPECT_TRUE(shows("Resume live updates (Space)"));
}

}  // namespace
}  // namespace tarnwick
