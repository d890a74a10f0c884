/*
 * Plays pointer and key input into a headless window and checks what widgets report and what is
 * drawn. Most tests follow one pattern: a frame closure redraws everything and leaves Responses or
 * counts in locals, a first step gives the widgets rectangles to aim at, then input is queued and
 * run draws the frames that take it. Whether a menu or hint is open is mostly judged by finding
 * its text among the drawn items. Counters add up over the frames, so an exact count also shows
 * that nothing was reported twice.
 */
#include <gtest/gtest.h>

#include <imgui.h>

#include <cmath>

#include "gui/headless.h"
#include "gui/ui.h"

namespace tarnwick::gui {
namespace {

// A 200 x 28 sensing rectangle at the top-left of the window; what it reported, summed up.
struct RowScene {
  int clicks = 0, doubles = 0, secondary = 0;
  // Runs in the same panel right after the rectangle, with its response, so a test can attach a
  // menu to it.
  std::function<void(Ui&, const Response&)> extra;

  // Captures the scene by pointer, so the scene must outlive the callable.
  std::function<void(Root&)> frame() {
    return [this](Root& root) {
      root.central_panel({}, [&](Ui& ui) {
        // At 28 high, the point {50, 10} used by the tests lies on it and {50, 40} lies below it.
        const Response r = ui.allocate_rect({200, 28}, Sense::click_only());
        clicks += r.clicked;
        doubles += r.double_clicked;
        secondary += r.secondary_clicked;
        if (extra) extra(ui, r);
      });
    };
  }
};

// -- clicks

TEST(Interaction, ClicksDoubleClicksAndSecondaryClicks) {
  HeadlessHarness h;
  RowScene s;
  h.step(s.frame());
  h.click({50, 10});
  h.run(s.frame());
  EXPECT_EQ(s.clicks, 1);
  EXPECT_EQ(s.doubles, 0);
  h.double_click({50, 10});
  h.run(s.frame());
  EXPECT_EQ(s.clicks, 3);  // a double click is also two clicks
  EXPECT_EQ(s.doubles, 1);
  h.right_click({50, 10});
  h.run(s.frame());
  EXPECT_EQ(s.secondary, 1);
  // Still 1 + 2 = 3: the secondary button does not count as a click.
  EXPECT_EQ(s.clicks, 3);
  h.click({50, 40});  // beside it
  h.run(s.frame());
  EXPECT_EQ(s.clicks, 3);
}

// -- menus

TEST(Interaction, ContextMenuOpensOnSecondaryClickAndAClickOnAnEntryClosesIt) {
  HeadlessHarness h;
  RowScene s;
  int copies = 0;
  s.extra = [&](Ui&, const Response& r) {
    r.context_menu([&](Ui& menu) {
      if (menu.button("Copy IP address").clicked) {
        ++copies;
        menu.ctx().copy_text("192.0.2.7");
      }
    });
  };
  h.step(s.frame());
  h.right_click({50, 10});
  h.run(s.frame());
  const auto entry = h.find_text("Copy IP address");
  ASSERT_TRUE(entry);
  h.click(entry->rect.center());
  h.run(s.frame());
  EXPECT_EQ(copies, 1);
  EXPECT_EQ(h.recorded_clipboard(), std::vector<std::string>{"192.0.2.7"});
  // The handler does not ask for the menu to close; the click on the entry does that by itself.
  EXPECT_FALSE(h.find_text("Copy IP address"));
}

TEST(Interaction, MenuButtonOpensClosesAndHonoursACloseRequest) {
  HeadlessHarness h;
  Response button;
  bool close_now = false;
  auto frame = [&](Root& root) {
    root.central_panel({}, [&](Ui& ui) {
      // The response is that of the button, not of the popup, and is refreshed in each frame, so
      // the clicks below aim at its current place.
      button = ui.menu_button(MenuButton(Button(RichText("Menu"))), [&](Ui& menu) {
        menu.button("About");
        if (close_now) menu.close_menu();
      });
    });
  };
  h.step(frame);
  h.click(button.rect.center());
  h.run(frame);
  ASSERT_TRUE(h.find_text("About"));
  h.click(button.rect.center());  // a click on the button while open closes it
  h.run(frame);
  EXPECT_FALSE(h.find_text("About"));
  h.click(button.rect.center());
  h.run(frame);
  ASSERT_TRUE(h.find_text("About"));
  close_now = true;
  h.run(frame);
  // The frame that calls close_menu has already drawn "About" by then, so one more is drawn before
  // looking.
  h.step(frame);
  EXPECT_FALSE(h.find_text("About"));
}

TEST(Interaction, SubmenuOpensBesideItsEntryAndAChoiceClosesTheWholeMenu) {
  HeadlessHarness h;
  Response button;
  int chosen = 0;
  auto frame = [&](Root& root) {
    root.central_panel({}, [&](Ui& ui) {
      button = ui.menu_button(MenuButton(Button(RichText("Menu"))).with_min_popup_width(300),
                              [&](Ui& menu) {
                                menu.button("About");
                                menu.submenu(RichText("Language"), [&](Ui& sub) {
                                  if (sub.radio(false, "English").clicked) {
                                    ++chosen;
                                    // Called on the submenu, yet it must end the parent menu too,
                                    // which the check for "About" below confirms.
                                    sub.close_menu();
                                  }
                                });
                              });
    });
  };
  h.step(frame);
  h.click(button.rect.center());
  h.run(frame);
  const auto entry = h.find_text("Language");
  ASSERT_TRUE(entry);
  // Resting the pointer on the entry is enough to open the submenu; no click is sent.
  h.move_pointer(entry->rect.center());
  h.run(frame);
  const auto english = h.find_text("English");
  ASSERT_TRUE(english);
  // The submenu's text must start to the right of where the entry's text ends, so it cannot cover
  // the entry.
  EXPECT_GT(english->rect.min.x, entry->rect.max.x);
  h.click(english->rect.center());
  h.run(frame);
  EXPECT_EQ(chosen, 1);
  EXPECT_FALSE(h.find_text("About"));
  EXPECT_FALSE(h.find_text("English"));
}

// A submenu opened by the pointer resting on its entry stays open. Were it closed and opened
// again in every frame, it would never be seen: a popup is hidden in the frame it opens in.
TEST(Interaction, SubmenuStaysOpenWhileThePointerRestsOnItsEntry) {
  HeadlessHarness h;
  Response button;
  int drawn = 0, appearing = 0;
  auto frame = [&](Root& root) {
    root.central_panel({}, [&](Ui& ui) {
      button = ui.menu_button(MenuButton(Button(RichText("Menu"))), [&](Ui& menu) {
        menu.button("About");
        menu.submenu(RichText("Language"), [&](Ui& sub) {
          ++drawn;
          // Dear ImGui answers for the window being filled, here the submenu's popup. The sum is
          // therefore the number of times it opened.
          appearing += ImGui::IsWindowAppearing();
          sub.radio(false, "English");
        });
      });
    });
  };
  h.step(frame);
  h.click(button.rect.center());
  h.run(frame);
  const auto entry = h.find_text("Language");
  ASSERT_TRUE(entry);
  h.move_pointer(entry->rect.center());
  h.run(frame);
  for (int i = 0; i < 4; ++i) h.step(frame);
  // At least one drawing while run took the pointer move, plus the 4 steps, makes 5. A submenu
  // that kept reopening would raise the other counter above 1.
  EXPECT_GE(drawn, 5);
  EXPECT_EQ(appearing, 1);
}

// -- disabled widgets and modal areas

TEST(Interaction, DisabledWidgetsTakeNoClicks) {
  HeadlessHarness h;
  Response button;
  bool opened = false;
  auto frame = [&](Root& root) {
    root.central_panel({}, [&](Ui& ui) {
      // The inner ui hides the outer one on purpose: only what is added through it is disabled.
      ui.add_enabled_ui(false, [&](Ui& ui) {
        button =
            ui.menu_button(MenuButton(Button(RichText("Recent"))), [&](Ui&) { opened = true; });
      });
    });
  };
  h.step(frame);
  h.click(button.rect.center());
  h.run(frame);
  EXPECT_FALSE(button.enabled);
  // The menu's content sets this flag, so false means that the content did not run at all.
  EXPECT_FALSE(opened);
}

TEST(Interaction, ModalAreaTakesTheInputAndIgnoresClicksOnTheBackdrop) {
  HeadlessHarness h;
  RowScene s;
  bool modal = true;
  int closes = 0;
  auto frame = [&](Root& root) {
    // The row is drawn first and the modal area after it, so the same row can be clicked with and
    // without the area above it.
    s.frame()(root);
    if (modal)
      root.modal(Id::from("help"), [&](Ui& ui) {
        ui.set_width(420);
        if (ui.button("Close").clicked) ++closes;
      });
  };
  h.step(frame);
  h.step(frame);
  h.click({50, 10});  // on the row below the backdrop
  h.run(frame);
  EXPECT_EQ(s.clicks, 0);
  // The click beside the area must neither reach the row nor make the area go away.
  EXPECT_TRUE(h.find_text("Close"));
  const auto close = h.find_text("Close");
  ASSERT_TRUE(close);
  // The window is 1240 wide and the area 420, so a centred area spans 410 to 830. The middle of
  // the button's text may lie anywhere in that span: 620, give or take 210.
  EXPECT_NEAR(close->rect.center().x, 1240 / 2.0f, 420 / 2.0f);
  h.click(close->rect.center());
  h.run(frame);
  EXPECT_EQ(closes, 1);
  modal = false;
  // One frame without the area comes before the click, so the row is free to take it again.
  h.step(frame);
  h.click({50, 10});
  h.run(frame);
  EXPECT_EQ(s.clicks, 1);
}

// -- hover, rows and textures

TEST(Interaction, HoverTextCursorHyperlinkAndSelectableLabel) {
  HeadlessHarness h;
  Response link, label;
  auto frame = [&](Root& root) {
    root.central_panel({}, [&](Ui& ui) {
      ui.button("Pause").on_hover_text("Freeze the list to read it (Space)");
      link = ui.hyperlink(RichText("Map"), "https://www.openstreetmap.org/?mlat=1#map=10/1/2");
      label = ui.add(Label(RichText("192.0.2.7")).with_selectable(true));
    });
  };
  h.step(frame);
  const auto pause = h.find_text("Pause");
  ASSERT_TRUE(pause);
  h.move_pointer(pause->rect.center());
  h.run(frame);
  EXPECT_TRUE(h.find_text("Freeze the list"));
  h.move_pointer(link.rect.center());
  h.run(frame);
  EXPECT_EQ(h.cursor(), CursorIcon::PointingHand);
  // The hint belongs to the button and must vanish once the pointer has moved on to the link.
  EXPECT_FALSE(h.find_text("Freeze the list"));
  h.click(link.rect.center());
  h.run(frame);
  EXPECT_EQ(h.recorded_urls(),
            std::vector<std::string>{"https://www.openstreetmap.org/?mlat=1#map=10/1/2"});

  // Dragging over the label selects its text; Ctrl+C copies it.
  h.move_pointer({label.rect.min.x + 1, label.rect.center().y});
  h.press(PointerButton::Primary);
  h.move_pointer({label.rect.max.x + 5, label.rect.center().y});
  h.release(PointerButton::Primary);
  h.run(frame);
  h.key(Key::C, Modifiers::ctrl_held());
  h.run(frame);
  EXPECT_EQ(h.recorded_clipboard(), std::vector<std::string>{"192.0.2.7"});
}

TEST(Interaction, VirtualisedRowsPaintTheVisibleOnesPlusOne) {
  HeadlessHarness h;
  std::size_t first = 0, end = 0;
  float last_row_bottom = 0, area_bottom = 0;
  auto frame = [&](Root& root) {
    root.central_panel({}, [&](Ui& ui) {
      // The range is half open: f is the first row to draw and e is one past the last.
      ui.scroll_area_rows(Id::from("rows"), 28, 1000, [&](Ui& rows, std::size_t f, std::size_t e) {
        first = f;
        end = e;
        // The area reckons with 28 for each row. Any spacing between rows would push them off the
        // places it expects, and the last row would miss the end of the content.
        rows.set_item_spacing_y(0);
        for (std::size_t i = f; i < e; ++i) {
          const Response r = rows.allocate_rect({rows.available_width(), 28}, Sense::click_only());
          last_row_bottom = r.rect.max.y;
        }
      });
      area_bottom = ui.min_rect().max.y;
    });
  };
  h.step(frame);
  h.step(frame);  // the area knows its content height from the frame before
  EXPECT_EQ(first, 0u);
  // 760 / 28 is 27.1, rounded up to 28, plus one makes 29 rows. The extra row covers the case
  // where the first and the last are both cut off by the edges.
  EXPECT_EQ(end, static_cast<std::size_t>(std::ceil(760 / 28.0)) + 1);
  for (int i = 0; i < 40; ++i) h.scroll({100, 100}, 100);
  h.run(frame);
  h.step(frame);
  // Scrolling stops at the end of the content: the range is then 971 to 1000, again 29 rows.
  EXPECT_EQ(end, 1000u);
  EXPECT_EQ(end - first, static_cast<std::size_t>(std::ceil(760 / 28.0)) + 1);
  EXPECT_NEAR(last_row_bottom, area_bottom, 0.5);  // the last row ends at the content's end
}

TEST(Interaction, TextureIsFreedWithItsLastHandle) {
  HeadlessHarness h;
  // 4 x 4 pixels of 4 bytes each, 64 in all.
  const std::vector<std::uint8_t> px(4 * 4 * 4, 255);
  TextureHandle a = h.context().load_texture("icon", 4, 4, px);
  ASSERT_TRUE(a);
  EXPECT_EQ(a.size(), (Vec2{4, 4}));
  // With 3 bytes instead of 64 the result is an empty handle, which tests as false.
  EXPECT_FALSE(h.context().load_texture("bad", 4, 4, std::vector<std::uint8_t>(3)));
  // Both handles now share one texture, so clearing the first must not free it.
  TextureHandle b = a;
  a = {};
  h.step([](Root&) {});
  EXPECT_EQ(h.textures_freed(), 0u);
  b = {};
  // The count is read after a frame has been drawn, here as above, so that both checks look at the
  // same point.
  h.step([](Root&) {});
  EXPECT_EQ(h.textures_freed(), 1u);
}

}  // namespace
}  // namespace tarnwick::gui
