// The detail panel of the selected connection, drawn by the UI hook over a made-up monitor
// and lookup cache.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "app/display_texts.h"
#include "gui/glyphs.h"
#include "table_fixture.h"

namespace tarnwick {
namespace {

using namespace std::chrono_literals;
using gui::DrawnItem;

// Puts a made-up process, connection and lookup results into `app`, draws frames through the
// harness, and reads the panel back from the items drawn in the last frame. A change to `app`
// therefore shows in `exact`, `value` or `panel_shown` after another `frame()` or `run()`, not
// before. The selection is an index into `app.monitor.connections`, so a test that replaces the
// monitor has to add and select its connection again. Positions assume a window 1240 wide with a
// panel 340 wide at its right, so x = 900 separates the table from the panel.
class DetailPanel : public test::TableFixture {
 protected:
  // Replaces the app's callback with a recorder: a click on "Open file location" leaves its path
  // in `opened` and starts no file manager.
  DetailPanel() {
    app.open_file_location = [this](const std::filesystem::path& p) { opened.push_back(p); };
  }

  // Frames without input, so that the next click is not taken for the second of a double click.
  void pause() {
    for (int i = 0; i < 40; ++i) frame();
  }
  void click_at(gui::Vec2 at) {
    harness.click(at);
    run();
    pause();
  }

  // The last frame's text item that is exactly `text`.
  std::optional<DrawnItem> exact(std::string_view text) const {
    // The whole text must match, so "Connection" does not find the "Connections" caption. The
    // first match in drawing order wins, and the side panel is drawn before the table: a caption
    // that both have, such as "IP address" or "Last seen", gives the panel's item while the panel
    // is open.
    for (const auto& d : harness.drawn())
      if (d.kind == DrawnItem::Kind::Text && d.text == text) return d;
    return std::nullopt;
  }
  // `tr` picks the heading by the current language, so the language must not have changed since
  // the last frame.
  bool panel_shown() const { return exact(tr("Verbindung", "Connection")).has_value(); }

  // The value beside a grid caption of the panel; none when the row is not drawn.
  std::optional<DrawnItem> value_item(std::string_view caption) const {
    const auto c = exact(caption);
    if (!c) return std::nullopt;
    // Top edges are compared, not centres, because a value of several lines is one item taller
    // than its caption. Table texts at the same height lie left of the panel and fail the x test.
    for (const auto& d : harness.drawn())
      if (d.kind == DrawnItem::Kind::Text && d.rect.min.x > c->rect.max.x &&
          std::abs(d.rect.min.y - c->rect.min.y) < 0.5f)
        return d;
    return std::nullopt;
  }
  std::string value(std::string_view caption) const {
    const auto v = value_item(caption);
    // A missing row becomes a readable text, so a comparison fails with the caption in its message
    // instead of dereferencing an empty optional.
    return v ? v->text : "<no row " + std::string(caption) + ">";
  }

  // Drags the panel's inner edge to the left end: at its widest, values stay on one line.
  void widen() {
    frame();
    const float edge = 1240 - 340 + 2;
    harness.move_pointer({edge, 400});
    harness.press(gui::PointerButton::Primary);
    run();
    harness.move_pointer({0, 400});
    run();
    harness.release(gui::PointerButton::Primary);
    run();
    pause();
  }

  // One connection of `firefox`, selected.
  std::size_t select_one(IpAddr ip, std::uint16_t port, std::vector<TcpState> states,
                         std::optional<std::filesystem::path> path = "/usr/lib/firefox/firefox") {
    const std::size_t p = add_process("firefox", 4242, std::move(path));
    const std::size_t c = add_conn(p, ip, port, std::move(states), 5min);
    // The index holds for the present monitor. Tests that assign a new `Monitor` do so before this
    // call, never between it and the frame they examine.
    app.selected = c;
    return c;
  }

  std::vector<std::filesystem::path> opened;
  const IpAddr a1 = IpAddr::v4(198, 51, 100, 10);
};

// -- texts of the cards

TEST_F(DetailPanel, StatusTextFollowsTheSockets) {
  struct Case {
    std::vector<TcpState> states;
    const char* en;
    const char* de;
  };
  using S = TcpState;
  // The order of the sockets does not matter: one Established is enough for "connected", even
  // after a TimeWait. The number counts all sockets, whatever their state, so TimeWait with
  // Established gives 2. An empty list is "closed" without a number, while one socket in state
  // Closed still counts as 1. A number without a known state shows as "?".
  const std::vector<Case> cases = {
      {{}, "closed", "beendet"},
      {{S::SynSent, S::Established}, "connected · 2 open", "verbunden · 2 offen"},
      {{S::TimeWait, S::Established}, "connected · 2 open", "verbunden · 2 offen"},
      {{S::CloseWait, S::CloseWait}, "closing · 2 open", "wird geschlossen · 2 offen"},
      {{S::Closed}, "CLOSED · 1 open", "CLOSED · 1 offen"},
      {{S::Listen}, "LISTEN · 1 open", "LISTEN · 1 offen"},
      {{S::SynSent}, "connecting · 1 open", "wird aufgebaut · 1 offen"},
      {{S::SynRcvd, S::TimeWait}, "connecting · 2 open", "wird aufgebaut · 2 offen"},
      {{S::FinWait1}, "closing · 1 open", "wird geschlossen · 1 offen"},
      {{S::FinWait2}, "closing · 1 open", "wird geschlossen · 1 offen"},
      {{S::Closing}, "closing · 1 open", "wird geschlossen · 1 offen"},
      {{S::LastAck}, "closing · 1 open", "wird geschlossen · 1 offen"},
      {{S::TimeWait}, "TIME_WAIT · 1 open", "TIME_WAIT · 1 offen"},
      {{S::DeleteTcb}, "DELETE_TCB · 1 open", "DELETE_TCB · 1 offen"},
      {{tcp_state_from_number(13)}, "? · 1 open", "? · 1 offen"},
  };
  const std::size_t p = add_process("firefox", 4242);
  for (const Case& c : cases) {
    // Each case adds the same address and port again, so connections and index are emptied
    // together. The processes stay, which keeps `p` valid.
    app.monitor.connections.clear();
    app.monitor.conn_index = {};
    app.selected = add_conn(p, a1, 443, c.states, 5min);
    set_ui_language(UiLanguage::En);
    frame();
    EXPECT_EQ(value("Status"), c.en);
    set_ui_language(UiLanguage::De);
    frame();
    // "Status" is the caption in both languages, so one lookup serves both; the frame in between
    // is what brings the German value.
    EXPECT_EQ(value("Status"), c.de);
  }
}

TEST_F(DetailPanel, DestinationRows) {
  struct Case {
    const char* ip;
    std::uint16_t port;
    std::vector<std::string> dns;
    std::optional<PtrState> ptr;  // none: nothing known yet
    // Decides which placeholder stands in for missing DNS names: "not in DNS cache" when true, the
    // hint about admin rights when false. Names that are present show either way, as in the first
    // case.
    bool elevated;
    const char* ip_text;
    const char* port_text;
    const char* dns_text;
    const char* ptr_text;
    bool dns_selectable;
    bool ptr_selectable;
  };
  // The second address is written long and in capitals to show that the panel prints the short
  // form, 2001:db8::1. Its port 49152 has no service name and so gets no brackets, unlike 443 and
  // 22.
  const std::vector<Case> cases = {
      {"198.51.100.10",
       443,
       {"old.example", "new.example"},
       ptr_state::Name{"edge.example.net"},
       false,
       "198.51.100.10  (IPv4)",
       "443 (HTTPS)",
       "old.example\nnew.example",
       "edge.example.net",
       true,
       true},
      {"2001:DB8:0:0:0:0:0:1",
       49152,
       {},
       std::nullopt,
       true,
       "2001:db8::1  (IPv6)",
       "49152",
       "– not in DNS cache –",
       "…",
       false,
       false},
      {"203.0.113.5",
       22,
       {},
       ptr_state::NoName{},
       false,
       "203.0.113.5  (IPv4)",
       "22 (SSH)",
       "– DNS cache readable only with admin rights –",
       "– no record –",
       false,
       false},
  };
  widen();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ip);
    // A new monitor and a new cache keep the names of one case out of the next. Both must be in
    // place before select_one and set_names fill them.
    app.monitor = Monitor();
    app.lookups.cache = std::make_shared<LookupCache>();
    app.elevated = c.elevated;
    const IpAddr ip = *parse_ip(c.ip);
    select_one(ip, c.port, {TcpState::Established});
    // Without a `ptr` the cache gets no entry at all, which the panel shows as "…". `dns` is
    // skipped too, so a case without `ptr` must leave it empty.
    if (c.ptr) set_names(ip, c.dns, *c.ptr);
    frame();
    EXPECT_EQ(value("IP address"), c.ip_text);
    EXPECT_EQ(value("Port"), c.port_text);
    EXPECT_EQ(value("DNS name"), c.dns_text);
    EXPECT_EQ(value("Reverse (PTR)"), c.ptr_text);

    // Only names and addresses take a text selection (the text cursor shows over them).
    const std::array<std::pair<const char*, bool>, 4> selectable{
        {{"IP address", true},
         {"Port", false},
         {"DNS name", c.dns_selectable},
         {"Reverse (PTR)", c.ptr_selectable}}};
    for (const auto& [caption, yes] : selectable) {
      // Looked up again for each caption, because the run below draws new frames and value_item
      // reads the latest one.
      const auto v = value_item(caption);
      ASSERT_TRUE(v);
      harness.move_pointer(v->rect.center());
      run();
      // The cursor serves as the probe: it turns into the text cursor over a selectable value.
      // Placeholders such as "– no record –" must leave it unchanged, as must the port.
      EXPECT_EQ(harness.cursor() == gui::CursorIcon::Text, yes) << caption;
    }
  }
}

TEST_F(DetailPanel, GermanTexts) {
  set_ui_language(UiLanguage::De);
  // No path, names or location are given, so the German placeholders are drawn as well as the
  // captions.
  select_one(a1, 443, {TcpState::Established}, std::nullopt);
  frame();
  for (const char* text :
       {"Verbindung", "Ziel", "Standort des Servers", "Verlauf", "IP-Adresse", "DNS-Name",
        "Rückwärts (PTR)", "Erstmals", "Zuletzt", "Verbindungen", "Lokal", "Adresse prüfen",
        "PID 4242 · läuft", "Standort wird nachgeschlagen …"})
    EXPECT_TRUE(exact(text)) << text;
  EXPECT_TRUE(shows("Pfad unbekannt – für Dienste und geschützte Programme"));
  EXPECT_TRUE(shows("DNS-Name: vom Programm aufgelöster Name (Windows-DNS-Cache)."));
  EXPECT_TRUE(shows("IP kopieren"));
  EXPECT_EQ(value("Zuletzt"), "jetzt");
  EXPECT_EQ(value("DNS-Name"), "– DNS-Cache nur mit Administratorrechten lesbar –");
}

TEST_F(DetailPanel, HistoryOfOpenAndClosedConnections) {
  widen();
  const std::size_t p = add_process("firefox", 4242);
  const std::size_t open = add_conn(p, a1, 443, {TcpState::Established, TcpState::TimeWait});
  // `o` is used up to the insert below and not after add_closed, which adds to the same container
  // and could move its elements. Later lines go by index instead.
  Connection& o = app.monitor.connections[open];
  // An IPv6 endpoint, so that the "Local" row has to put the address in square brackets before the
  // port.
  o.sockets[1].local = SocketAddr{*parse_ip("2001:db8::2"), 40001};
  // Three local endpoints seen in all, two of them in the last refresh.
  for (std::uint16_t port : {40000, 40005}) o.local_addrs.insert(SocketAddr{local_ip, port});
  o.local_addrs.insert(o.sockets[1].local);
  const std::size_t closed = add_closed(p, IpAddr::v4(203, 0, 113, 5), 443, 5min);
  app.monitor.connections[closed].local_addrs.insert(SocketAddr{local_ip, 40100});

  app.selected = open;
  const TimePoint first_seen = app.monitor.connections[open].first_seen;
  frame();
  EXPECT_EQ(value("Status"), "connected · 2 open");
  EXPECT_EQ(value("First seen"), clock_text(app, first_seen));
  EXPECT_EQ(value("Last seen"), "now");
  // Counts the distinct local endpoints ever seen, not the open sockets: ports 40000, 40005 and
  // 40001 give 3, while the status above says 2 open.
  EXPECT_EQ(value("Connections"), "3");
  // Lists the present sockets with their state names, one to a line. Port 40005 has no socket any
  // more and is left out, though it counts above.
  EXPECT_EQ(value("Local"), "10.0.0.2:40000  ESTABLISHED\n[2001:db8::2]:40001  TIME_WAIT");

  app.selected = closed;
  frame();
  const Connection& c = app.monitor.connections[closed];
  EXPECT_EQ(value("Status"), "closed");
  // The clock part comes from clock_text, so no fixed time of day is written here; the age in
  // brackets is added for a closed connection, where an open one says "now".
  EXPECT_EQ(value("Last seen"), clock_text(app, c.last_seen) + " (5 min ago)");
  EXPECT_EQ(value("Connections"), "1");
  // A closed connection has no sockets to list, so the row disappears altogether instead of
  // staying empty.
  EXPECT_FALSE(exact("Local"));
  EXPECT_TRUE(exact("Check address"));  // both actions stay
  EXPECT_TRUE(shows("Copy IP"));
}

TEST_F(DetailPanel, ProgramCardWithAndWithoutPath) {
  const std::filesystem::path path = "/usr/lib/firefox/firefox";
  struct Case {
    const char* name;
    std::optional<std::filesystem::path> path;
    bool alive;
    int texture;  // 0: no entry, 1: an entry without texture, 2: a texture
    const char* process_line;
  };
  const std::vector<Case> cases = {
      {"System", std::nullopt, true, 0, "PID 4242 · running"},
      {"firefox", path, false, 0, "PID 4242 · exited"},
      {"firefox", path, true, 1, "PID 4242 · running"},
      {"firefox", path, true, 2, "PID 4242 · running"},
  };
  const std::array<std::uint8_t, 4> pixel{255, 0, 0, 255};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.texture);
    app.monitor = Monitor();
    app.textures.clear();
    opened.clear();
    const std::size_t p = add_process(c.name, 4242, c.path, c.alive);
    app.selected = add_conn(p, a1, 443);
    // An entry without a texture must look the same as no entry: the placeholder glyph.
    if (c.texture == 1) app.textures[path] = std::nullopt;
    // The image is a single pixel, so the 32 by 32 checked below is the size the panel gives it,
    // not the image's own.
    if (c.texture == 2) app.textures[path] = harness.context().load_texture("icon", 1, 1, pixel);
    frame();
    EXPECT_TRUE(exact(c.name));
    EXPECT_TRUE(exact(c.process_line));
    std::vector<DrawnItem> images;  // in the panel, not in the table's group row
    for (const auto& d : harness.drawn())
      if (d.kind == DrawnItem::Kind::Image && d.rect.min.x > 1240 - 340) images.push_back(d);
    if (c.texture == 2) {
      ASSERT_EQ(images.size(), 1u);
      EXPECT_FLOAT_EQ(images[0].rect.width(), 32);
      EXPECT_FLOAT_EQ(images[0].rect.height(), 32);
      EXPECT_FALSE(exact(glyph::program));
    } else {
      EXPECT_TRUE(images.empty());
      const auto placeholder = exact(glyph::program);
      ASSERT_TRUE(placeholder);
      // The table's group row draws the same glyph. The position proves that `exact` found the
      // panel's, which comes first in drawing order.
      EXPECT_GT(placeholder->rect.min.x, 1240 - 340);
      EXPECT_EQ(placeholder->color, palette::grey_text);
    }
    const bool sentence =
        shows("Path unknown – services and protected programs need admin rights.");
    // Checks both directions: the sentence is there without a path and absent with one.
    EXPECT_EQ(sentence, !c.path);
    if (!c.path) {
      EXPECT_FALSE(shows("Open file location"));
      // Without a path there is no button, so the click below would have no target.
      continue;
    }
    EXPECT_TRUE(exact("/usr/lib/firefox/firefox"));
    click_at(centre_of("Open file location"));
    EXPECT_EQ(opened, std::vector<std::filesystem::path>{path});
  }
}

// -- actions

TEST_F(DetailPanel, CheckAddressChecksTheOldestNameElseTheAddress) {
  struct Case {
    std::vector<std::string> dns;
    const char* checked;
  };
  // Both cases also get a reverse name. The second shows that this button passes it over and
  // checks the address, whereas "Check address" in the table's row menu takes the reverse name.
  const std::vector<Case> cases = {
      {{"old.example", "new.example"}, "old.example"},
      {{}, "198.51.100.10"},
  };
  for (const Case& c : cases) {
    app.monitor = Monitor();
    app.lookups.cache = std::make_shared<LookupCache>();
    app.page = Page::Connections;
    checks.clear();
    const std::size_t selected = select_one(a1, 443, {TcpState::Established});
    set_names(a1, c.dns, ptr_state::Name{"edge.example.net"});
    frame();
    // Frame by frame, up to the one of the click.
    harness.click(centre_of("Check address"));
    // Stops at the first frame that changes the page, since that frame still has the panel in it;
    // `run()` could draw beyond it. The limit of 5 turns a click without effect into a failure
    // instead of an endless loop.
    for (int i = 0; i < 5 && app.page == Page::Connections; ++i) frame();
    EXPECT_EQ(checks, std::vector<std::string>{c.checked});
    EXPECT_EQ(app.check_input, c.checked);
    EXPECT_EQ(app.page, Page::Check);
    EXPECT_TRUE(panel_shown());  // drawn before the request was carried out
    frame();
    EXPECT_FALSE(panel_shown());  // the check page from the next frame on
    EXPECT_EQ(app.selected, selected);
    app.page = Page::Connections;
    frame();
    EXPECT_TRUE(panel_shown());  // back on the connections page, the panel is there again
  }
}

// -- layout

TEST_F(DetailPanel, FourCardsSpanThePanelInOrderAboveTheActions) {
  select_one(a1, 443, {TcpState::Established}, std::nullopt);  // the shortest program card
  frame();
  std::vector<DrawnItem> cards;
  for (const auto& d : harness.drawn())
    if (d.kind == DrawnItem::Kind::Rect && d.color == palette::white && d.rect.min.x > 1240 - 340)
      cards.push_back(d);
  // Must hold before the loops below, which index `cards` by the four positions.
  ASSERT_EQ(cards.size(), 4u);
  for (std::size_t k = 0; k < cards.size(); ++k) {
    EXPECT_FLOAT_EQ(cards[k].rect.min.x, 1240 - 340 + 14);
    // Allows 300 to 324 around the expected 312; the next line still demands that all cards are
    // equally wide.
    EXPECT_NEAR(cards[k].rect.width(), 340 - 28, 12);  // less a scroll bar, when one shows
    EXPECT_FLOAT_EQ(cards[k].rect.width(), cards[0].rect.width());
    if (k > 0) {
      EXPECT_GT(cards[k].rect.min.y, cards[k - 1].rect.max.y + 8);
    }
  }
  // The k-th text must lie within the k-th card, which ties the drawing order of the cards to
  // their meaning. At least 10 is kept free above it.
  const std::array<const char*, 4> inside{"firefox", "Destination", "Server location", "History"};
  for (std::size_t k = 0; k < inside.size(); ++k) {
    const auto t = exact(inside[k]);
    ASSERT_TRUE(t) << inside[k];
    EXPECT_GE(t->rect.min.y, cards[k].rect.min.y + 10) << inside[k];
    EXPECT_LE(t->rect.max.y, cards[k].rect.max.y) << inside[k];
  }
  EXPECT_GT(text("Check address").rect.min.y, cards[3].rect.max.y + 14);
}

TEST_F(DetailPanel, CardsScrollInALowWindow) {
  // A second window over the same `app`. `exact`, `frame` and `run` belong to the fixture's own
  // harness, so this test steps and reads `low` directly.
  gui::HeadlessHarness low({{640, 400}, 1});
  select_one(a1, 443, {TcpState::Established});
  set_names(a1, {"one.example"}, ptr_state::Name{"edge.example.net"});
  set_geo(a1, geo_state::Found{GeoInfo{"Germany", "DE", "Hesse", "Frankfurt am Main",
                                       "Example Carrier GmbH", "Example Cloud", "AS64500", 50.1,
                                       8.7, true}});
  const auto draw = [&](gui::Root& root) { app.ui(root); };
  const auto button = [&] {
    for (const auto& d : low.drawn())
      if (d.kind == DrawnItem::Kind::Text && d.text == "Check address") return d;
    ADD_FAILURE() << "no button";
    return DrawnItem{};
  };
  low.step(draw);
  // The second frame is needed because a scroll area knows its content height from the frame
  // before.
  low.step(draw);
  // Items outside the window are still among those drawn, so the position can be compared before
  // scrolling.
  EXPECT_GT(button().rect.min.y, 400);  // below the window, out of sight
  // The pointer at x = 490 is inside the panel, which spans 300 to 640 here; over the table the
  // wheel would not move the cards.
  for (int i = 0; i < 6; ++i) low.scroll({640 - 150, 300}, 5);
  low.run(draw);
  const DrawnItem shown = button();
  // Stops the test if the button is still out of the window, where a click could not reach it.
  ASSERT_LT(shown.rect.max.y, 400);
  low.click(shown.rect.center());
  low.run(draw);
  EXPECT_EQ(checks, std::vector<std::string>{"one.example"});
}

// -- opening, closing and width

TEST_F(DetailPanel, CopyIpPutsTheAddressOnTheClipboard) {
  select_one(*parse_ip("2001:db8::8a"), 443, {TcpState::Established});
  // A known name must not replace the address on the clipboard, and the "(IPv6)" of the panel's
  // row must not come along.
  set_names(*parse_ip("2001:db8::8a"), {"one.example"});
  frame();
  click_at(centre_of("Copy IP"));
  EXPECT_EQ(harness.recorded_clipboard(), std::vector<std::string>{"2001:db8::8a"});
  EXPECT_TRUE(checks.empty());
  EXPECT_TRUE(app.selected);
}

TEST_F(DetailPanel, CloseButtonAndStaleIndexCloseThePanel) {
  select_one(a1, 443, {TcpState::Established});
  frame();
  const auto close = exact(glyph::cancel);
  ASSERT_TRUE(close);
  EXPECT_EQ(close->color, palette::grey_text);
  harness.move_pointer(close->rect.center());
  run();
  EXPECT_TRUE(exact("Close (Esc)"));
  // Press and release fall in separate frames, at the place where the pointer already rests.
  harness.press(gui::PointerButton::Primary);
  frame();
  harness.release(gui::PointerButton::Primary);
  frame();
  EXPECT_EQ(app.selected, std::nullopt);
  // The release is handled within a frame that may still have drawn the panel, so its absence is
  // checked one frame later.
  frame();
  EXPECT_FALSE(panel_shown());

  // A selection past the end of the list: no panel in this very frame, the table takes the
  // whole width.
  app.selected = 7;
  frame();
  EXPECT_EQ(app.selected, std::nullopt);
  EXPECT_FALSE(panel_shown());
  const auto header = exact("Last seen");
  ASSERT_TRUE(header);
  // The last column starts at 0.9 of the table's width plus 8: 1124 over the full 1240, but 818 if
  // the table still left room for the panel. With the panel gone, "Last seen" can only be the
  // table's header.
  EXPECT_GT(header->rect.min.x, 1240 * 0.9f - 1);  // the last column of the full width
}

TEST_F(DetailPanel, ClickOnARowOpensAndClosesItAndRemoveClosedClosesIt) {
  const std::size_t p = add_process("firefox", 4242);
  const std::size_t c = add_closed(p, a1, 443, 5min);
  set_names(a1, {"one.example"});
  frame();
  EXPECT_FALSE(panel_shown());
  // The table row's name, not the panel's DNS name row.
  auto row = [&] {
    for (const auto& d : harness.find_texts("one.example"))
      if (d.rect.max.x < 1240 - 340) return d.rect.center();
    ADD_FAILURE() << "no row";
    return gui::Vec2{};
  };
  // `row()` is evaluated anew for each click, because opening and closing the panel changes the
  // table's width.
  click_at(row());
  EXPECT_EQ(app.selected, c);
  EXPECT_TRUE(panel_shown());
  click_at(row());
  EXPECT_EQ(app.selected, std::nullopt);
  EXPECT_FALSE(panel_shown());

  click_at(row());
  ASSERT_TRUE(panel_shown());
  // The selected connection is itself a closed one, so removing it has to end the selection too.
  app.remove_closed();
  frame();
  EXPECT_FALSE(panel_shown());
}

TEST_F(DetailPanel, WidthStartsAt340IsKeptInItsRangeAndRemembered) {
  select_one(a1, 443, {TcpState::Established});
  auto panel_left = [&] {
    const auto heading = exact("Connection");
    EXPECT_TRUE(heading);
    // The heading stands 14 right of the panel's edge, which is not itself a text that could be
    // looked up.
    return heading ? heading->rect.min.x - 14 : 0;
  };
  frame();
  EXPECT_FLOAT_EQ(panel_left(), 1240 - 340);
  auto drag_edge_to = [&](float x) {
    // Takes hold 2 inside the edge where it is now, so the drags can follow one another from any
    // width.
    const float edge = panel_left() + 2;
    harness.move_pointer({edge, 400});
    harness.press(gui::PointerButton::Primary);
    run();
    harness.move_pointer({x, 400});
    run();
    harness.release(gui::PointerButton::Primary);
    run();
    pause();
  };
  // Asks for a width of 100 and gets the minimum, 280. Further down, x = 10 asks for 1230 and gets
  // the maximum, 640. Between the limits the edge lands exactly at the pointer, despite the 2 of
  // the grip.
  drag_edge_to(1240 - 100);
  EXPECT_FLOAT_EQ(panel_left(), 1240 - 280);
  drag_edge_to(1240 - 500);
  EXPECT_FLOAT_EQ(panel_left(), 1240 - 500);
  drag_edge_to(10);
  EXPECT_FLOAT_EQ(panel_left(), 1240 - 640);
  drag_edge_to(1240 - 450);
  EXPECT_FLOAT_EQ(panel_left(), 1240 - 450);

  // A new window reads the store that this one wrote.
  const std::string store = harness.store_text();
  gui::HeadlessHarness again;
  again.load_store_text(store);
  // One frame has to be enough: the stored 450 applies from the start, without first showing 340.
  again.step([&](gui::Root& root) { app.ui(root); });
  bool found = false;
  for (const auto& d : again.drawn())
    if (d.kind == DrawnItem::Kind::Text && d.text == "Connection") {
      EXPECT_FLOAT_EQ(d.rect.min.x - 14, 1240 - 450);
      found = true;
    }
  // Without this, a frame that drew no panel would pass, as the loop would compare nothing.
  EXPECT_TRUE(found);
}

}  // namespace
}  // namespace tarnwick
