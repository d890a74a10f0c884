#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/ui/table_rows.h"
#include "gui/glyphs.h"
#include "gui/palette.h"
#include "table_fixture.h"

namespace tarnwick {
namespace {

using namespace std::chrono_literals;
using gui::DrawnItem;

class ConnectionTable : public test::TableFixture {
 protected:
  // Frames without input, so that the next click is not taken for the second of a double click.
  void pause() {
    for (int i = 0; i < 40; ++i) frame();
  }
  // The table's text, not the detail panel's: the central panel is drawn after the side panel.
  gui::Vec2 row_centre(std::string_view text) {
    const auto items = harness.find_texts(text);
    EXPECT_FALSE(items.empty()) << "no text \"" << text << "\"";
    return items.empty() ? gui::Vec2{} : items.back().rect.center();
  }
  void click(std::string_view text) {
    const gui::Vec2 at = row_centre(text);
    harness.click(at);
    run();
    pause();
  }
  void right_click(std::string_view text) {
    harness.right_click(centre_of(text));
    run();
  }
  // Every item of the last frame in `color`.
  std::vector<DrawnItem> drawn_in(DrawnItem::Kind kind, gui::Color color) const {
    std::vector<DrawnItem> out;
    for (const auto& item : harness.drawn())
      if (item.kind == kind && item.color == color) out.push_back(item);
    return out;
  }

  const IpAddr a1 = IpAddr::v4(198, 51, 100, 10);
  const IpAddr a2 = IpAddr::v4(203, 0, 113, 20);
  const IpAddr a3 = IpAddr::v4(192, 0, 2, 30);
};

// -- clicks and menus

TEST_F(ConnectionTable, GroupClickCollapsesAndSecondClickExpands) {
  const std::size_t p = add_process("firefox", 4242);
  add_conn(p, a1, 443);
  add_conn(p, a2, 443);
  set_names(a1, {"one.example"});
  set_names(a2, {"two.example"});
  frame();
  ASSERT_TRUE(shows("two.example"));

  click("firefox");
  EXPECT_TRUE(app.collapsed.contains(p));
  EXPECT_FALSE(shows("one.example"));
  EXPECT_FALSE(shows("two.example"));
  EXPECT_TRUE(shows("2 active · 2 destinations"));  // the group keeps its counts

  click("firefox");
  EXPECT_FALSE(app.collapsed.contains(p));
  EXPECT_TRUE(shows("two.example"));

  // A double click is two clicks: the group ends as it was.
  harness.double_click(centre_of("firefox"));
  run();
  EXPECT_FALSE(app.collapsed.contains(p));
  EXPECT_TRUE(checks.empty());
}

TEST_F(ConnectionTable, ClickSelectsAndClickOnSelectedClears) {
  const std::size_t p = add_process("firefox", 4242);
  const std::size_t c1 = add_conn(p, a1, 443);
  const std::size_t c2 = add_conn(p, a2, 443);
  set_names(a1, {"one.example"});
  set_names(a2, {"two.example"});
  frame();

  click("one.example");
  EXPECT_EQ(app.selected, c1);
  const auto selected_fill = drawn_in(DrawnItem::Kind::Rect, palette::selected_fill);
  ASSERT_EQ(selected_fill.size(), 1u);
  std::vector<DrawnItem> bar;  // in the table; the detail panel's check button is accent too
  for (const auto& item : drawn_in(DrawnItem::Kind::Rect, palette::accent))
    if (item.rect.max.x < 1240 - 340) bar.push_back(item);
  ASSERT_EQ(bar.size(), 1u);
  EXPECT_FLOAT_EQ(bar[0].rect.width(), 3);
  EXPECT_FLOAT_EQ(bar[0].rect.height(), 28);
  // The pointer still rests on the selected row: it keeps its colour, and the hand shows.
  EXPECT_TRUE(drawn_in(DrawnItem::Kind::Rect, palette::hover_fill).empty());
  EXPECT_EQ(harness.cursor(), gui::CursorIcon::PointingHand);

  click("two.example");
  EXPECT_EQ(app.selected, c2);
  click("two.example");
  EXPECT_EQ(app.selected, std::nullopt);
  EXPECT_TRUE(checks.empty());
  EXPECT_EQ(app.page, Page::Connections);

  // Over a group row the pointer stays the arrow, and the row lightens.
  harness.move_pointer(centre_of("firefox"));
  run();
  EXPECT_EQ(harness.cursor(), gui::CursorIcon::Default);
  EXPECT_EQ(drawn_in(DrawnItem::Kind::Rect, palette::hover_fill).size(), 1u);
}

TEST_F(ConnectionTable, DoubleClickChecksFirstCacheNameElseAddress) {
  const std::size_t p = add_process("firefox", 4242);
  add_conn(p, a1, 443);
  add_conn(p, a2, 443);
  set_names(a1, {"one.example", "alias.example"});
  set_names(a2, {}, ptr_state::Name{"reverse.example"});
  frame();

  harness.double_click(centre_of("one.example"));
  run();
  EXPECT_EQ(checks, std::vector<std::string>{"one.example"});
  EXPECT_EQ(app.check_input, "one.example");
  EXPECT_EQ(app.page, Page::Check);
  EXPECT_EQ(app.selected, std::nullopt);

  app.page = Page::Connections;
  pause();
  harness.double_click(centre_of("reverse.example"));
  run();
  EXPECT_EQ(checks, (std::vector<std::string>{"one.example", "203.0.113.20"}));
  EXPECT_EQ(app.selected, std::nullopt);
}

TEST_F(ConnectionTable, ProgramMenuByPath) {
  const std::size_t with_path = add_process("firefox", 4242, "/usr/lib/firefox/firefox");
  const std::size_t without = add_process("kworker", 7, std::nullopt);
  add_conn(with_path, a1, 443);
  add_conn(without, a2, 443);
  frame();

  right_click("kworker");
  EXPECT_TRUE(shows("Path unknown (admin rights needed)"));
  EXPECT_EQ(text("Path unknown").color, palette::grey_text);
  EXPECT_FALSE(shows("Copy path"));
  EXPECT_FALSE(shows("Open file location"));
  harness.click({5, 700});  // elsewhere: the menu closes
  run();
  pause();
  EXPECT_FALSE(shows("Path unknown"));

  right_click("firefox");
  EXPECT_TRUE(shows("Open file location"));
  click("Copy path");
  EXPECT_EQ(harness.recorded_clipboard(), std::vector<std::string>{"/usr/lib/firefox/firefox"});
  EXPECT_FALSE(shows("Copy path"));  // the entry closed the menu
  EXPECT_TRUE(app.collapsed.empty());
}

TEST_F(ConnectionTable, ConnectionMenuByNames) {
  const std::size_t p = add_process("firefox", 4242);
  const IpAddr v6 = *parse_ip("2001:db8::5");
  add_conn(p, v6, 443);
  add_conn(p, a2, 443);
  add_conn(p, a3, 443);
  set_names(v6, {});  // neither kind of name
  set_names(a2, {}, ptr_state::Name{"reverse.example"});
  set_names(a3, {"cached.example"}, ptr_state::Name{"reverse3.example"});
  frame();

  // No name: two entries; "Check address" checks the address.
  right_click("(no name)");
  EXPECT_TRUE(shows("Copy IP address"));
  EXPECT_FALSE(shows("Copy name"));
  click("Check address");
  EXPECT_EQ(checks, std::vector<std::string>{"2001:db8::5"});
  app.page = Page::Connections;
  frame();  // the check requested above showed the check page

  right_click("(no name)");
  click("Copy IP address");
  // A reverse name only: the menu copies and checks it.
  right_click("reverse.example");
  click("Copy name");
  right_click("reverse.example");
  click("Check address");
  app.page = Page::Connections;
  frame();
  // A cached name goes before the reverse name.
  right_click("cached.example");
  click("Copy name");
  EXPECT_EQ(harness.recorded_clipboard(),
            (std::vector<std::string>{"2001:db8::5", "reverse.example", "cached.example"}));
  EXPECT_EQ(checks, (std::vector<std::string>{"2001:db8::5", "reverse.example"}));
  EXPECT_EQ(app.selected, std::nullopt);  // menu entries select nothing
}

// -- what is painted

TEST_F(ConnectionTable, PaintsOnlyVisibleRowsPlusOne) {
  const std::size_t p = add_process("busy", 1);
  for (int i = 0; i < 999; ++i)
    add_conn(
        p,
        IpAddr::v4(198, 51, static_cast<std::uint8_t>(i / 250), static_cast<std::uint8_t>(i % 250)),
        static_cast<std::uint16_t>(1000 + i));
  frame();
  frame();  // the scroll area knows its content height from the frame before

  // Every row in view draws one bottom line over the full width.
  auto row_lines = [&] {
    std::vector<DrawnItem> lines;
    for (const auto& item : harness.drawn())
      if (item.kind == DrawnItem::Kind::Line && item.rect.min.y > 30 &&
          (item.color == palette::row_line || item.color == palette::border))
        lines.push_back(item);
    return lines;
  };
  auto lines = row_lines();
  ASSERT_FALSE(lines.empty());
  const gui::Rect view{lines.front().clip.min, lines.back().clip.max};
  EXPECT_FLOAT_EQ(lines.front().rect.min.y + 0.5f - 28, view.min.y);
  EXPECT_FLOAT_EQ(view.max.y, 760);
  const auto in_view = static_cast<std::size_t>(std::ceil(view.height() / 28));
  EXPECT_EQ(lines.size(), in_view);
  for (std::size_t i = 1; i < lines.size(); ++i)
    EXPECT_FLOAT_EQ(lines[i].rect.min.y - lines[i - 1].rect.min.y, 28);

  harness.scroll(view.center(), 100000);
  run();
  lines = row_lines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.size(), in_view);
  // The last row (the last connection, port 1998) ends at the bottom of the scrolled content.
  EXPECT_FLOAT_EQ(lines.back().rect.min.y + 0.5f, view.max.y);
  EXPECT_TRUE(shows("1998"));
  EXPECT_FALSE(shows("busy"));  // the group row scrolled away

  // The painter lays out exactly the rows it is handed: those in view plus one.
  const std::vector<TableRow> rows = app.build_rows();
  std::size_t first = 0, end = 0;
  float painted_height = 0;
  harness.step([&](gui::Root& root) {
    root.central_panel(gui::Frame{}, [&](gui::Ui& ui) {
      ui.scroll_area_rows(gui::Id::from("rows"), 28, rows.size(),
                          [&](gui::Ui& area, std::size_t f, std::size_t e) {
                            TableRequests requests;
                            paint_connection_rows(rows, app, f, e, area, requests);
                            first = f;
                            end = e;
                            painted_height = area.min_rect().height();
                          });
    });
  });
  EXPECT_EQ(end - first, static_cast<std::size_t>(std::ceil(760.0f / 28)) + 1);
  EXPECT_FLOAT_EQ(painted_height, static_cast<float>(end - first) * 28);
}

struct EmptyCase {
  const char* filter;
  std::uint64_t polls;
  const char* en;
  const char* de;
};

TEST_F(ConnectionTable, EmptyTableMessages) {
  const std::vector<EmptyCase> cases = {
      {" \t\u3000", 5, "No program is connected to the internet right now.",
       "Gerade verbindet kein Programm ins Internet."},
      {"", 5, "No program is connected to the internet right now.",
       "Gerade verbindet kein Programm ins Internet."},
      {"x", 0, "Nothing found – adjust the filter.", "Nichts gefunden – Filter anpassen."},
      {"", 1, "Reading connections …", "Verbindungen werden gelesen …"},
  };
  for (const auto& c : cases) {
    app.filter = c.filter;
    app.monitor.poll_count = c.polls;
    set_ui_language(UiLanguage::En);
    frame();
    EXPECT_TRUE(shows("Program / destination (DNS)"));  // the header stays
    const DrawnItem message = text(c.en);
    EXPECT_EQ(message.text, c.en);
    EXPECT_EQ(message.color, palette::grey_text);
    EXPECT_TRUE(shows(glyph::globe));
    set_ui_language(UiLanguage::De);
    frame();
    EXPECT_TRUE(shows(c.de)) << c.de;
    EXPECT_TRUE(shows("Programm / Ziel (DNS)"));
  }
}

TEST_F(ConnectionTable, HeaderCaptionsInSixColumns) {
  frame();
  const std::vector<std::string> captions = {
      "Program / destination (DNS)", "IP address", "Port", "Location", "Provider", "Last seen"};
  const std::vector<float> fractions = {0, 0.27f, 0.44f, 0.54f, 0.74f, 0.90f};
  for (std::size_t k = 0; k < captions.size(); ++k) {
    const DrawnItem item = text(captions[k]);
    EXPECT_NEAR(item.rect.min.x, fractions[k] * 1240 + 8, 0.01) << captions[k];
    EXPECT_FLOAT_EQ(item.rect.center().y, 15);
    EXPECT_EQ(item.color, palette::grey_text);
  }
}

TEST_F(ConnectionTable, GroupAndConnectionRowTexts) {
  const std::size_t p = add_process("firefox", 4242, "/usr/lib/firefox/firefox");
  const std::size_t gone = add_process("updater", 99, std::nullopt, false);
  add_conn(p, a1, 443, {TcpState::Established, TcpState::SynSent});
  add_closed(p, a2, 3389, 5min + 1s);
  add_closed(gone, a3, 80, 10s);
  GeoInfo berlin;
  berlin.city = "Berlin";
  berlin.country = "Germany";
  berlin.country_code = "DE";
  berlin.isp = "Example Access";
  set_geo(a1, geo_state::Found{berlin});
  berlin.org = "Example Hosting";
  set_geo(a2, geo_state::Found{berlin});
  set_geo(a3, geo_state::Local{});
  set_names(a1, {"one.example"});
  frame();

  EXPECT_EQ(text("firefox").color, palette::dark_text);
  EXPECT_EQ(text("PID 4242").color, palette::light_grey);
  EXPECT_EQ(text("1 active · 2 destinations").color, palette::accent);
  EXPECT_EQ(text("/usr/lib/firefox/firefox").color, palette::light_grey);
  EXPECT_EQ(text("updater").color, palette::grey_text);
  // (The test font is wider than the real one, so the end of this text is cut.)
  EXPECT_EQ(text("0 active · 1 destination · program ex").color, palette::grey_text);
  // No icon texture yet: the placeholder glyph, for both groups.
  EXPECT_EQ(harness.find_texts(glyph::program).size(), 2u);
  EXPECT_EQ(harness.find_texts(glyph::chevron_down).size(), 2u);  // expanded chevrons

  // The open connection: green dot, dark texts, blue badge, green state.
  EXPECT_EQ(text("one.example").color, palette::dark_text);
  EXPECT_EQ(text("198.51.100.10").color, palette::dark_text);
  EXPECT_EQ(text("active ×2").color, palette::green);
  EXPECT_EQ(text("Example Access").color, palette::dark_text);
  EXPECT_EQ(drawn_in(DrawnItem::Kind::Circle, palette::green).size(), 1u);
  EXPECT_EQ(drawn_in(DrawnItem::Kind::Rect, palette::light_blue).size(), 1u);
  // The closed ones: grey rings, grey badge, their ages, the organisation as provider.
  EXPECT_EQ(drawn_in(DrawnItem::Kind::Circle, palette::light_grey).size(), 2u);
  EXPECT_EQ(drawn_in(DrawnItem::Kind::Rect, palette::badge_grey).size(), 1u);
  EXPECT_EQ(text("5 min ago").color, palette::grey_text);
  EXPECT_EQ(text("10 s ago").color, palette::grey_text);
  EXPECT_EQ(text("Example Hosting").color, palette::grey_text);
  EXPECT_EQ(harness.find_texts("Berlin, Germany").size(), 2u);
  EXPECT_EQ(text("Local network").color, palette::grey_text);
  EXPECT_EQ(text("RDP").color, palette::grey_text);
  EXPECT_TRUE(shows("HTTPS"));
  // The country badge comes first; the place starts 6 pt after it.
  const auto badge = harness.find_texts("DE");
  ASSERT_FALSE(badge.empty());
  const auto badges = drawn_in(DrawnItem::Kind::Rect, palette::light_blue);
  EXPECT_NEAR(badges[0].rect.min.x, 0.54f * 1240 + 8, 0.01);
  EXPECT_FLOAT_EQ(text("Berlin, Germany").rect.min.x, badges[0].rect.max.x + 6);
}

TEST_F(ConnectionTable, ServiceNameLeftOutWhenItDoesNotFit) {
  const std::size_t p = add_process("mstsc", 10);
  add_conn(p, a1, 853);
  frame();
  EXPECT_FLOAT_EQ(text("DNS over TLS").rect.min.x, text("853").rect.max.x + 6);

  // In a narrow window the name is left out whole, never cut.
  gui::HeadlessHarness narrow({{640, 400}, 1});
  narrow.step([&](gui::Root& root) { draw(root); });
  EXPECT_TRUE(narrow.find_text("853"));
  EXPECT_FALSE(narrow.find_text("DNS"));
}

}  // namespace
}  // namespace tarnwick
