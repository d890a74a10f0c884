/*
 * Draws the help dialog over the whole window and checks its texts, colours and positions and the
 * ways it closes. The fixture opens the dialog through app.help_open, run() draws it, and the
 * tests find the drawn items by text or kind. Input goes the same way: a key or click enters
 * through the harness, another run() lets the window act on it, and then app and the drawing are
 * read. Positions taken before a run() belong to the earlier drawing, so a test that changes the
 * layout looks them up again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ui/help_window.h"
#include "app/ui/table_fixture.h"
#include "build_config.h"
#include "gui/palette.h"

namespace tarnwick::test {
namespace {

using gui::DrawnItem;

class HelpWindow : public TableFixture {
 protected:
  // The dialog is already open when a test body starts, so its first run() draws it. A test that
  // needs the page underneath has to clear help_open first.
  HelpWindow() {
    whole_window = true;
    app.help_open = true;
  }
  // The dialog's images: the menu button of the top bar shows the logo too, at 24 x 24.
  std::vector<DrawnItem> images() const {
    std::vector<DrawnItem> out;
    for (const auto& item : harness.drawn())
      if (item.kind == DrawnItem::Kind::Image && item.rect.width() != 24) out.push_back(item);
    return out;
  }
  // The dialog's "Close" button, not the top bar's "Closed" chip.
  std::optional<DrawnItem> close_button() const {
    for (const auto& item : harness.drawn())
      if (item.kind == DrawnItem::Kind::Text && item.text == "Close") return item;
    return std::nullopt;
  }
};

TEST_F(HelpWindow, KeyTextsFollowTheLanguage) {
  struct Case {
    UiLanguage language;
    std::vector<std::string> keys;
    const char* first_description;
  };
  const std::vector<Case> cases{
      {UiLanguage::En,
       {"Ctrl+1 / Ctrl+2", "Ctrl+F", "Space", "Double-click", "Right-click", "Esc"},
       "Connections / Check address"},
      {UiLanguage::De,
       {"Strg+1 / Strg+2", "Strg+F", "Leertaste", "Doppelklick", "Rechtsklick", "Esc"},
       "Verbindungen / Adresse prüfen"},
  };
  for (const Case& c : cases) {
    set_ui_language(c.language);
    run();
    // Starts at the window's top edge and then holds the previous key's top, so two keys on one
    // row or in swapped order fail.
    float last_y = 0;
    for (const std::string& key : c.keys) {
      SCOPED_TRACE(key);
      const auto item = text(key);
      EXPECT_EQ(item.text, key);
      EXPECT_EQ(item.color, palette::dark_text);
      EXPECT_GT(item.rect.min.y, last_y);  // in table order, one row each
      last_y = item.rect.min.y;
    }
    const auto description = text(c.first_description);
    EXPECT_EQ(description.color, palette::grey_text);
    EXPECT_NEAR(description.rect.center().y, text(c.keys[0]).rect.center().y, 1);
    // The description column keeps a gap of at least 18 pt from the first key text, less half a
    // point for rounding.
    EXPECT_GE(description.rect.min.x - text(c.keys[0]).rect.max.x, 18 - 0.5f);
  }
}

TEST_F(HelpWindow, EnglishKeyTextReplacesEveryOccurrence) {
  set_ui_language(UiLanguage::En);
  // "Strg" stands twice in this text, so replacing just the first match would leave a German key
  // behind. German is the form the texts are written in and comes back unchanged.
  EXPECT_EQ(shortcut_key_text("Strg+Leertaste / Strg+Rechtsklick"),
            "Ctrl+Space / Ctrl+Right-click");
  set_ui_language(UiLanguage::De);
  EXPECT_EQ(shortcut_key_text("Strg+Leertaste"), "Strg+Leertaste");
}

TEST_F(HelpWindow, HeaderNoteAndWidth) {
  run();
  EXPECT_TRUE(images().empty());  // without a logo nothing takes its place
  const auto title = text("Tarnwick 1.0.0");
  const auto tagline = text("Who connects where – and where is the server?");
  EXPECT_EQ(tagline.color, palette::grey_text);
  EXPECT_LT(title.rect.max.y, tagline.rect.min.y + 1);
  EXPECT_GT(title.rect.height(), tagline.rect.height());  // 19 pt against 14 pt
  // Centred in the window, the body 420 pt wide.
  EXPECT_NEAR(title.rect.center().x, 1240 / 2.0f, 1);
  EXPECT_NEAR(tagline.rect.center().x, 1240 / 2.0f, 1);
  const auto note = text(std::string("Location data comes from ") + build::geo_service_host);
  EXPECT_EQ(note.color, palette::grey_text);
  EXPECT_LE(note.rect.width(), 420);
  // The left edge of the body is 620 - 210 = 410, with 1 pt of tolerance.
  EXPECT_GE(note.rect.min.x, 1240 / 2.0f - 210 - 1);
  const auto close = close_button();
  ASSERT_TRUE(close);
  // A 96 pt wide button at the right edge of the body.
  EXPECT_NEAR(close->rect.center().x, 1240 / 2.0f + 210 - 48, 1);
  EXPECT_GT(close->rect.min.y, note.rect.max.y);

  // An image of 4 x 4 pixels at 4 bytes each, 64 bytes in all. It is far smaller than the 72 pt
  // expected below, which shows that the drawn size does not come from the texture.
  const std::vector<std::uint8_t> pixels(4 * 4 * 4, 255);
  app.logo = harness.context().load_texture("logo", 4, 4, pixels);
  run();
  const auto logo = images();
  ASSERT_EQ(logo.size(), 1u);
  EXPECT_FLOAT_EQ(logo[0].rect.width(), 72);
  EXPECT_FLOAT_EQ(logo[0].rect.height(), 72);
  EXPECT_LT(logo[0].rect.max.y, text("Tarnwick 1.0.0").rect.min.y + 1);
  EXPECT_NEAR(logo[0].rect.center().x, 1240 / 2.0f, 1);
}

TEST_F(HelpWindow, CloseButtonAndEscWithAnyModifierClose) {
  struct Case {
    const char* name;
    gui::Modifiers modifiers;
  };
  const std::vector<Case> esc_cases{{"Esc", {}},
                                    {"Ctrl+Esc", {true, false, false}},
                                    {"Shift+Esc", {false, true, false}},
                                    {"Alt+Esc", {false, false, true}}};
  const std::size_t p = add_process("firefox", 10);
  add_conn(p, IpAddr::v4(93, 184, 216, 34), 443);
  for (const Case& c : esc_cases) {
    SCOPED_TRACE(c.name);
    app.help_open = true;
    // A selection and a filter are set so that the test notices if Esc does more than close the
    // dialog: both must outlast the key press.
    app.selected = 0;
    app.filter = "fire";
    run();
    harness.key(gui::Key::Escape, c.modifiers);
    run();
    EXPECT_FALSE(app.help_open);
    EXPECT_EQ(app.selected, std::optional<std::size_t>(0));
    EXPECT_EQ(app.filter, "fire");
    EXPECT_FALSE(shows("Tarnwick 1.0.0"));
  }

  app.help_open = true;
  run();
  const auto close = close_button();
  ASSERT_TRUE(close);
  harness.click(close->rect.center());
  run();
  EXPECT_FALSE(app.help_open);
  EXPECT_FALSE(close_button());
}

TEST_F(HelpWindow, BackdropClickLeavesTheDialogOpenAndReachesNothingBelow) {
  const std::size_t p = add_process("firefox", 10);
  add_conn(p, IpAddr::v4(93, 184, 216, 34), 443);
  app.help_open = false;
  run();
  // The row is located while the dialog is closed. The same point is then clicked twice, first
  // with the dialog over it and later without.
  const gui::Vec2 row = centre_of("93.184.216.34");
  app.help_open = true;
  run();
  harness.click(row);
  run();
  EXPECT_TRUE(app.help_open);
  EXPECT_FALSE(app.selected.has_value());
  EXPECT_TRUE(shows("Tarnwick 1.0.0"));
  // Once closed, the same click selects the row.
  app.help_open = false;
  run();
  for (int i = 0; i < 40; ++i) frame();
  harness.click(row);
  run();
  EXPECT_EQ(app.selected, std::optional<std::size_t>(0));
}

}  // namespace
}  // namespace tarnwick::test
