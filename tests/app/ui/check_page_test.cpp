// The check page drawn in the central panel from check states made by hand, with a check starter
// that only records what it was asked to check.
#include <gtest/gtest.h>

#include <cmath>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/ui/check_page.h"
#include "base/ui_language.h"
#include "gui/glyphs.h"
#include "gui/headless.h"
#include "gui/palette.h"

namespace tarnwick {
namespace {

using gui::DrawnItem;

// Leaves the last field empty, where ip_target puts the address; the tests build names and IP
// literals from this difference.
CheckTarget name_target(std::string host, std::string ascii) {
  return {std::move(host), std::move(ascii), std::nullopt, std::nullopt, std::nullopt};
}
// The ASCII form is the address written out by to_string, so it can differ from the typed host, as
// with "2001:DB8::7".
CheckTarget ip_target(std::string host, IpAddr ip) {
  return {std::move(host), to_string(ip), std::nullopt, std::nullopt, ip};
}

// The defaults describe an address whose lookups are still running: reverse name pending and no
// probe result. Tests override from the left, so a case that needs only a place still has to pass
// the values before it.
CheckEntry entry(IpAddr ip, std::optional<std::uint32_t> ttl = 300,
                 PtrState ptr = ptr_state::Pending{}, std::optional<ProbeResult> probe = {},
                 GeoState geo = geo_state::Local{}) {
  return {ip, ttl, std::move(ptr), std::move(probe), std::move(geo)};
}

// These addresses, like 2001:db8::/32 below, come from ranges reserved for documentation.
const IpAddr v4a = IpAddr::v4(198, 51, 100, 7);
const IpAddr v4b = IpAddr::v4(198, 51, 100, 8);
const IpAddr v6a = *parse_ipv6("2001:db8::7");

// A name with a Unicode label, answered through a CNAME with two IPv4 and one IPv6 address.
CheckState answered(bool done) {
  // The flag changes nothing but done: the entries keep a pending reverse name and no probe result
  // either way. Differences between answered(false) and answered(true) on the page therefore come
  // from the flag alone.
  CheckState s;
  s.query = "https://Bücher.example/";
  s.target = name_target("Bücher.example", "xn--bcher-kva.example");
  s.aliases = {"cdn.example.net"};
  s.entries = {entry(v4a), entry(v4b), entry(v6a)};
  s.dns_ms = 12;
  s.done = done;
  return s;
}

// Draws the real page without a window and reads back what was drawn. A test sets the state or
// sends input, draws frames, then searches the drawn items; those belong to the last frame, so a
// search before the first frame finds nothing. No lookup runs, so the state changes only through
// the test or the page's own handling of input.
class CheckPage : public ::testing::Test {
 protected:
  CheckPage() : CheckPage(gui::HeadlessHarness::Options{}) {}
  // Lets derived fixtures choose another window size.
  explicit CheckPage(gui::HeadlessHarness::Options options) : harness(options) {
    set_ui_language(UiLanguage::En);
    app.lookups.cache = std::make_shared<LookupCache>();
    app.page = Page::Check;
    // Records the query and does nothing more, so a started check never gets an answer here.
    app.check_starter = [this](CheckStart start) { checks.push_back(start.query); };
  }
  // The language is set through a free function and outlives the fixture, so it must be put back
  // for the tests that follow.
  ~CheckPage() override { set_ui_language(old_language); }

  // The mutex guards the state. It is released on return, before a frame is drawn.
  void set_state(CheckState state) {
    std::lock_guard lock(app.check->mutex);
    app.check->state = std::move(state);
  }
  // Returns a copy taken under the lock, so callers can compare it without holding the mutex.
  CheckState state() {
    std::lock_guard lock(app.check->mutex);
    return app.check->state;
  }
  // The page alone in the central panel, as the UI hook places it.
  void draw(gui::Root& root) {
    root.central_panel(
        gui::Frame{}.with_fill(palette::bar_fill).with_inner_margin({16, 16, 12, 12}),
        [&](gui::Ui& ui) { check_page(app, ui); });
  }
  // One step of the harness, whereas run() goes on until the queued input is used up.
  void frame() {
    harness.step([&](gui::Root& root) { draw(root); });
  }
  void show(CheckState s) {
    set_state(std::move(s));
    frame();
    frame();  // grids settle their column widths
  }
  void run() {
    harness.run([&](gui::Root& root) { draw(root); });
  }
  // Frames without input, so that the next click is not taken for the second of a double click.
  void pause() {
    for (int i = 0; i < 40; ++i) frame();
  }
  // Needs a frame drawn beforehand, since the position comes from the items of the last one. If
  // the text is missing, ASSERT_TRUE leaves just this helper: the test is marked as failed but
  // carries on after the call.
  void click(std::string_view part) {
    const auto item = exact_or_part(part);
    ASSERT_TRUE(item) << "no text \"" << part << "\"";
    harness.click(item->rect.center());
    run();
    pause();
  }

  // The whole text is tried first because short labels are also parts of longer ones: "Check" must
  // find the button and not the title "Check address". Among equal texts the first one drawn wins.
  std::optional<DrawnItem> exact_or_part(std::string_view part) const {
    for (const auto& d : harness.drawn())
      if (d.kind == DrawnItem::Kind::Text && d.text == part) return d;
    return harness.find_text(part);
  }
  // Matches parts of texts, so a text expected to be absent must not occur inside another one on
  // the page.
  bool shows(std::string_view part) const { return harness.find_text(part).has_value(); }
  std::vector<std::string> texts() const {
    std::vector<std::string> out;
    for (const auto& d : harness.drawn())
      if (d.kind == DrawnItem::Kind::Text) out.push_back(d.text);
    return out;
  }
  // Cards span the page's column; no other white rectangle is that wide.
  int cards() const {
    // The result card counts as well: answered() with its three addresses gives 1 + 3 = 4.
    int n = 0;
    for (const auto& d : harness.drawn())
      if (d.kind == DrawnItem::Kind::Rect && d.color == palette::white &&
          std::abs(d.rect.width() - 860) < 0.5f)
        ++n;
    return n;
  }
  // A spinner is the only thing on the page drawn from line segments.
  bool spinner_shown() const {
    for (const auto& d : harness.drawn())
      if (d.kind == DrawnItem::Kind::Line) return true;
    return false;
  }
  // The value beside a grid caption in the card of entry `i` (cards in order).
  std::optional<DrawnItem> value_item(std::string_view caption, std::size_t i = 0) const {
    std::size_t seen = 0;
    for (const auto& c : harness.drawn()) {
      // seen++ is reached only when the text equals the caption, so it counts captions and not
      // drawn items. For i = 1 the first match compares 0 and is skipped, the second compares 1
      // and is used.
      if (c.kind != DrawnItem::Kind::Text || c.text != caption || seen++ != i) continue;
      // The value is the first text drawn to the right of the caption whose centre lies less than
      // 2 from the caption's in height. This keeps out the rows above and below.
      for (const auto& d : harness.drawn())
        if (d.kind == DrawnItem::Kind::Text && d.rect.min.x > c.rect.max.x &&
            std::abs(d.rect.center().y - c.rect.center().y) < 2)
          return d;
    }
    return std::nullopt;
  }
  std::string value(std::string_view caption, std::size_t i = 0) const {
    const auto item = value_item(caption, i);
    // A missing row becomes a readable text, so the comparison fails with the caption's name and
    // no empty optional is read.
    return item ? item->text : "<no row " + std::string(caption) + ">";
  }

  // Must stay a member with an initializer: it is read before the constructor body switches to
  // English, so it holds the language to restore.
  const UiLanguage old_language = ui_language();
  gui::HeadlessHarness harness;
  App app;
  // The queries handed to the check starter, in the order they were started.
  std::vector<std::string> checks;
};

// -- what the page shows

// What the result card shows follows the copy of the state alone.
TEST_F(CheckPage, ShowsWhatTheStateHolds) {
  struct Case {
    const char* name;
    CheckState state;
    int cards;
    bool spinner;
    std::vector<std::string> shown;
    std::vector<std::string> absent;
  };
  // Only the query is set: no target, no error, not done. The later states are built on this one.
  CheckState parsing;
  parsing.query = "bücher";
  CheckState parse_error = parsing;
  parse_error.error = "parse";
  parse_error.done = true;
  CheckState resolving = parsing;
  resolving.target = name_target("Bücher.example", "xn--bcher-kva.example");
  // A failed lookup keeps its target, so the host name stays on the page next to the error.
  const auto dns_error = [&](const char* code) {
    CheckState s = resolving;
    s.error = code;
    s.done = true;
    return s;
  };
  // Texts that belong to an answer and must not appear while resolving or after a failed lookup.
  const std::vector<std::string> report_parts = {"CNAME", "IPv4, ", "Reverse (PTR)"};
  // The rows follow a check from start to end. The spinner shows while done is false, except for
  // the state never checked, which differs from "parsing" only by its empty query. DNS errors
  // append their code in parentheses, hence NXDOMAIN twice in one line; a code without a sentence
  // of its own, such as DNS 9002, gets the general one.
  const std::vector<Case> cases = {
      {"never checked",
       CheckState{},
       0,
       false,
       {"Check address", "URL, host name"},
       {"Bücher.example", "not a valid address"}},
      {"parsing", parsing, 1, true, {}, {"not a valid address", "Bücher.example"}},
      {"not an address", parse_error, 1, false, {"That is not a valid address."}, {"Bücher"}},
      {"resolving",
       resolving,
       1,
       true,
       {"Bücher.example", "(xn--bcher-kva.example)"},
       report_parts},
      {"answers in",
       answered(false),
       4,
       true,
       {"Bücher.example", "CNAME", "xn--bcher-kva.example", "cdn.example.net",
        "2 IPv4, 1 IPv6 · DNS answer in 12 ms", "198.51.100.7", "198.51.100.8", "2001:db8::7"},
       {"resolved"}},
      {"no such name",
       dns_error("NXDOMAIN"),
       1,
       false,
       {"Bücher.example", "This name does not exist (NXDOMAIN).  (NXDOMAIN)"},
       report_parts},
      {"no address",
       dns_error("NODATA"),
       1,
       false,
       {"The name exists but has no IP address.  (NODATA)"},
       report_parts},
      {"no answer",
       dns_error("TIMEOUT"),
       1,
       false,
       {"The DNS server does not respond.  (TIMEOUT)"},
       report_parts},
      {"other status",
       dns_error("DNS 9002"),
       1,
       false,
       {"The name could not be resolved.  (DNS 9002)"},
       report_parts},
      {"done", answered(true), 4, false, {"2 IPv4, 1 IPv6 · DNS answer in 12 ms"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The same harness serves all the rows, so texts left over from the previous state would be
    // caught by the absent list.
    show(c.state);
    EXPECT_EQ(cards(), c.cards);
    EXPECT_EQ(spinner_shown(), c.spinner);
    for (const auto& t : c.shown) EXPECT_TRUE(shows(t)) << t;
    for (const auto& t : c.absent) EXPECT_FALSE(shows(t)) << t;
  }
  // Error lines are red, behind the warning glyph.
  for (const char* code : {"parse", "NXDOMAIN"}) {
    // The std::string makes this compare the characters; two const char* would compare addresses.
    show(std::string(code) == "parse" ? parse_error : dns_error(code));
    // The glyph is part of the error line's own text, so the item found carries the colour of the
    // line.
    const auto line = harness.find_text(glyph::warning);
    ASSERT_TRUE(line) << code;
    EXPECT_EQ(line->color, palette::red) << code;
  }
}

// The punycode form is shown only when a name's ASCII form differs from what was typed; an IP
// literal shows neither punycode, nor CNAME row, nor summary, nor TTL.
TEST_F(CheckPage, PunycodeFormAndIpLiterals) {
  struct Case {
    CheckTarget target;
    std::optional<std::string> punycode;
  };
  // The second row differs only in letter case and still shows the ASCII form, so the comparison
  // is exact. The last row differs in case too but shows nothing, because its target is an
  // address.
  const std::vector<Case> cases = {
      {name_target("Bücher.example", "xn--bcher-kva.example"), "(xn--bcher-kva.example)"},
      {name_target("WWW.Example.ORG", "www.example.org"), "(www.example.org)"},
      {name_target("www.example.org", "www.example.org"), std::nullopt},
      {ip_target("2001:DB8::7", v6a), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target.host);
    CheckState s;
    s.query = c.target.host;
    s.target = c.target;
    s.done = true;
    show(s);
    EXPECT_TRUE(shows(c.target.host));
    if (c.punycode) {
      EXPECT_TRUE(shows(*c.punycode));
    } else {
      // Works only because these states have no entries: the caption "Reverse (PTR)" would match
      // as well.
      EXPECT_FALSE(shows("(")) << "no text in parentheses";
    }
  }

  CheckState literal;
  literal.query = "198.51.100.7";
  literal.target = ip_target("198.51.100.7", v4a);
  literal.aliases = {"cdn.example.net"};  // never for a literal, but the page must not show it
  // No TTL is given, since a typed address did not come from a DNS answer. The reverse name is
  // still shown.
  literal.entries = {entry(v4a, std::nullopt, ptr_state::NoName{})};
  literal.done = true;
  show(literal);
  // The result card and one address card.
  EXPECT_EQ(cards(), 2);
  EXPECT_FALSE(shows("CNAME"));
  EXPECT_FALSE(shows("IPv4, "));
  EXPECT_FALSE(shows("TTL"));
  EXPECT_EQ(value("Reverse (PTR)"), "– no record –");
}

TEST_F(CheckPage, EntryRowsReverseNameTtlAndReachability) {
  struct Case {
    const char* name;
    PtrState ptr;
    std::optional<ProbeResult> probe;
    std::string ptr_text;
    std::string reachable;
    gui::Color colour;
  };
  // A number in the probe result is the connection time in milliseconds, a string the reason for a
  // failure. "timeout" and "refused" have wordings of their own, other reasons appear unchanged.
  // The port comes from the result, as the row with 8443 shows.
  const std::vector<Case> cases = {
      {"pending", ptr_state::Pending{}, std::nullopt, "…", "…", palette::light_grey},
      {"connected", ptr_state::Name{"edge-7.example.net"}, ProbeResult{443, 5u},
       "edge-7.example.net", "yes, port 443 · 5 ms", palette::green},
      {"under a millisecond", ptr_state::NoName{}, ProbeResult{443, 1u}, "– no record –",
       "yes, port 443 · 1 ms", palette::green},
      {"timed out", ptr_state::NoName{}, ProbeResult{443, std::string("timeout")}, "– no record –",
       "no, port 443: no answer", palette::red},
      {"refused", ptr_state::NoName{}, ProbeResult{8443, std::string("refused")}, "– no record –",
       "no, port 8443: refused", palette::red},
      {"other error", ptr_state::NoName{},
       ProbeResult{443, std::string("Network is unreachable (os error 101)")}, "– no record –",
       "no, port 443: Network is unreachable (os error 101)", palette::red},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CheckState s = answered(true);
    // Replaces the three entries by one, so that value() with its default index 0 reads the card
    // of this case.
    s.entries = {entry(v4a, 3600, c.ptr, c.probe)};
    show(s);
    EXPECT_EQ(value("Reverse (PTR)"), c.ptr_text);
    EXPECT_EQ(value("TTL"), "3600 s");
    EXPECT_EQ(value("Reachable"), c.reachable);
    const auto item = value_item("Reachable");
    ASSERT_TRUE(item);
    EXPECT_EQ(item->color, c.colour);
  }
}

TEST_F(CheckPage, HeaderBadgesPlaceAndClickToCopy) {
  GeoInfo zurich;
  zurich.country = "Switzerland";
  zurich.country_code = "CH";
  zurich.region = "Zurich";
  zurich.city = "Zürich";
  zurich.lat = 47.3769;
  zurich.lon = 8.5417;
  CheckState s = answered(true);
  // One located and one failed entry on the same page, so that both forms of the place line are
  // drawn together.
  s.entries = {entry(v6a, 60, ptr_state::NoName{}, {}, geo_state::Found{zurich}),
               entry(v4a, 60, ptr_state::NoName{}, {}, geo_state::Failed{"invalid query"})};
  show(s);
  EXPECT_TRUE(shows("IPv6"));
  EXPECT_TRUE(shows("IPv4"));
  const auto badge = exact_or_part("CH");
  ASSERT_TRUE(badge);
  EXPECT_EQ(badge->color, palette::dark_text);
  EXPECT_TRUE(shows("Zürich, Switzerland"));
  EXPECT_EQ(harness.find_texts("Switzerland").size(), 2u);  // the header and the Country row
  // The reason stored in the failed state is shown in the parentheses.
  EXPECT_TRUE(shows("Location not available (invalid query)"));

  const auto address = exact_or_part("2001:db8::7");
  ASSERT_TRUE(address);
  harness.move_pointer(address->rect.center());
  frame();
  frame();
  EXPECT_EQ(harness.cursor(), gui::CursorIcon::PointingHand);
  // The hover text is looked for after 40 idle frames, with the pointer still resting on the
  // address.
  pause();
  EXPECT_TRUE(shows("Click to copy"));
  // Clicked in the reverse of the cards' order, so the clipboard record proves that a click copies
  // its own address and not simply the first one.
  click("198.51.100.7");
  click("2001:db8::7");
  EXPECT_EQ(harness.recorded_clipboard(),
            (std::vector<std::string>{"198.51.100.7", "2001:db8::7"}));
}

// -- input and recent addresses

TEST_F(CheckPage, EnterAndTheButtonCheckTheTypedAddress) {
  // click() looks among drawn items, so one frame has to come first.
  frame();
  EXPECT_EQ(cards(), 0);  // before the first check: title, explanation and input row only
  EXPECT_TRUE(shows("e.g. wikipedia.org or https://…"));
  // The placeholder marks the empty field; clicking it gives the field the keyboard focus that
  // typing needs.
  click("e.g. wikipedia.org");
  harness.type_text("  example.org ");
  harness.key(gui::Key::Enter);
  run();
  EXPECT_EQ(checks, std::vector<std::string>{"example.org"});
  EXPECT_EQ(app.settings.recent_urls, std::vector<std::string>{"example.org"});
  EXPECT_EQ(app.check_input, "  example.org ");  // the field keeps what was typed
  // The starter only records, so the query reached the state through the app's own code. It is
  // trimmed, like the recent entry.
  EXPECT_EQ(state().query, "example.org");

  // The same address is checked a second time, yet the recent list, compared at the end of the
  // test, still holds it once.
  click("Check");
  EXPECT_EQ(checks, (std::vector<std::string>{"example.org", "example.org"}));

  // Enter elsewhere, with the field not being edited, starts nothing.
  click("Check address");
  harness.key(gui::Key::Enter);
  run();
  EXPECT_EQ(checks.size(), 2u);

  // Blanks only: neither Enter nor the button starts anything, and the state stays.
  app.check_input = "   ";
  // A finished state with answers would show if a check had been started and had reset it.
  set_state(answered(true));
  click("Check");
  // Finds the field by the three blanks it now displays and focuses it, so that Enter is really
  // tried inside the field.
  click("   ");
  harness.key(gui::Key::Enter);
  run();
  EXPECT_EQ(checks.size(), 2u);
  EXPECT_EQ(state(), answered(true));
  EXPECT_EQ(app.settings.recent_urls, std::vector<std::string>{"example.org"});
}

TEST_F(CheckPage, FocusRequestPutsTheCursorInTheField) {
  app.focus_check_input = true;
  frame();
  // If the request stayed set, the field would take the focus again on later frames.
  EXPECT_FALSE(app.focus_check_input);  // one-shot
  // Typed without a click before it, so the text arrives only if the request gave the field the
  // focus.
  harness.type_text("a.example");
  harness.key(gui::Key::Enter);
  run();
  EXPECT_EQ(app.check_input, "a.example");
  EXPECT_EQ(checks, std::vector<std::string>{"a.example"});
}

TEST_F(CheckPage, RecentAddressesCheckAgainAndMoveToTheTop) {
  // Empty list: the button is greyed, shows no hover text and opens nothing.
  frame();
  // The rectangle is kept and used again below, once the list has entries; the button does not
  // move in between.
  const auto button = exact_or_part(glyph::history);
  ASSERT_TRUE(button);
  harness.move_pointer(button->rect.center());
  pause();
  EXPECT_FALSE(shows("Recently checked"));
  harness.click(button->rect.center());
  run();
  pause();
  EXPECT_TRUE(checks.empty());

  app.settings.recent_urls = {"c.example", "b.example", "a.example"};
  harness.move_pointer(button->rect.center());
  pause();
  EXPECT_TRUE(shows("Recently checked"));
  click(glyph::history);
  // The field is empty and its placeholder does not contain ".example", so only the entries of the
  // popup match.
  const auto entries = harness.find_texts(".example");
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].text, "c.example");  // newest first
  EXPECT_EQ(entries[2].text, "a.example");
  // Each entry is a button across the popup, which is at least 260 wide.
  bool wide_entry = false;
  // The upper limit of 400 leaves out wider rectangles behind the entry, such as panels and cards.
  for (const auto& d : harness.drawn())
    if (d.kind == DrawnItem::Kind::Rect && d.rect.contains(entries[0].rect.center()) &&
        d.rect.width() >= 260 && d.rect.width() < 400)
      wide_entry = true;
  EXPECT_TRUE(wide_entry);
  click("a.example");
  EXPECT_EQ(app.check_input, "a.example");
  EXPECT_EQ(checks, std::vector<std::string>{"a.example"});
  // The chosen address moves and is not added again: c, b, a becomes a, c, b.
  EXPECT_EQ(app.settings.recent_urls,
            (std::vector<std::string>{"a.example", "c.example", "b.example"}));
  // b.example is neither in the field nor being checked, so the open popup is the only place it
  // could appear.
  EXPECT_FALSE(shows("b.example"));  // the popup closed
}

TEST_F(CheckPage, GermanTexts) {
  // Overrides the English set by the fixture; the destructor restores the earlier language here
  // too.
  set_ui_language(UiLanguage::De);
  CheckState s = answered(false);
  // A different probe outcome per address, so that one drawing covers the three German wordings.
  s.entries = {entry(v4a, 60, ptr_state::NoName{}, ProbeResult{443, std::string("timeout")}),
               entry(v4b, 60, ptr_state::NoName{}, ProbeResult{443, std::string("refused")}),
               entry(v6a, 60, ptr_state::NoName{}, ProbeResult{443, 7u})};
  show(s);
  for (const char* t :
       {"Adresse prüfen",
        "URL, Hostname oder IP-Adresse – zeigt DNS, IP-Adressen und wo der "
        "Server steht.",
        "z. B. wikipedia.org oder https://…", "Prüfen", "2 IPv4, 1 IPv6 · DNS-Antwort in 12 ms",
        "Rückwärts (PTR)", "– kein Eintrag –", "Erreichbar", "nein, Port 443: keine Antwort",
        "nein, Port 443: abgelehnt", "ja, Port 443 · 7 ms"})
    EXPECT_TRUE(shows(t)) << t;

  CheckState bad;
  // The page does not parse this text again; the error set by hand decides what is shown.
  bad.query = "[::1";
  bad.error = "parse";
  bad.done = true;
  show(bad);
  EXPECT_TRUE(shows("Das ist keine gültige Adresse."));
  const std::vector<std::pair<const char*, const char*>> errors = {
      {"NXDOMAIN", "Diesen Namen gibt es nicht (NXDOMAIN).  (NXDOMAIN)"},
      {"NODATA", "Der Name existiert, hat aber keine IP-Adresse.  (NODATA)"},
      {"TIMEOUT", "Der DNS-Server antwortet nicht.  (TIMEOUT)"},
      {"DNS 9002", "Der Name konnte nicht aufgelöst werden.  (DNS 9002)"},
  };
  // The sentences are translated, while the code in parentheses stays the same in both languages.
  for (const auto& [code, line] : errors) {
    CheckState e;
    e.query = "x.example";
    e.target = name_target("x.example", "x.example");
    e.error = code;
    e.done = true;
    show(e);
    EXPECT_TRUE(shows(line)) << code;
  }
}

// -- long and narrow pages

// 18 addresses: past the 16th no probe runs, so those cards keep "…" while the first 16
// are done. Every card is drawn once it is scrolled into view.
CheckState eighteen_addresses() {
  CheckState many = answered(true);
  many.entries.clear();
  for (std::uint8_t i = 0; i < 18; ++i)
    many.entries.push_back(
        entry(IpAddr::v4(198, 51, 100, i), 60,
              i < 16 ? PtrState(ptr_state::Name{"n" + std::to_string(i) + ".example"})
                     : PtrState(ptr_state::Pending{}),
              i < 16 ? std::optional<ProbeResult>(ProbeResult{443, 3u}) : std::nullopt));
  return many;
}

class TallCheckPage : public CheckPage {
 protected:
  // Tall enough for all 19 cards. Cards out of view are not drawn, so at a normal height value()
  // would not find the last entries.
  TallCheckPage() : CheckPage(gui::HeadlessHarness::Options{{1240, 4000}}) {}
};

TEST_F(TallCheckPage, EntriesPastTheSixteenthKeepTheirMarks) {
  show(eighteen_addresses());
  // The result card and 18 address cards.
  EXPECT_EQ(cards(), 19);
  // Indexes start at 0, so 15 is the sixteenth entry, the last one with results.
  EXPECT_EQ(value("Reachable", 15), "yes, port 443 · 3 ms");
  EXPECT_EQ(value("Reverse (PTR)", 15), "n15.example");
  for (std::size_t i : {16, 17}) {
    EXPECT_EQ(value("Reverse (PTR)", i), "…");
    EXPECT_EQ(value("Reachable", i), "…");
  }
}

TEST_F(CheckPage, CardsOutOfViewAreDrawnOnceScrolledTo) {
  show(eighteen_addresses());
  EXPECT_TRUE(shows("198.51.100.0"));
  EXPECT_FALSE(shows("198.51.100.17"));  // far below the window
  harness.scroll({620, 400}, 200);
  run();
  frame();
  EXPECT_TRUE(shows("198.51.100.17"));
  EXPECT_FALSE(shows("198.51.100.0"));
  const auto last = exact_or_part("198.51.100.17");
  ASSERT_TRUE(last);
  // Being drawn is not enough, as a card may be cut off; the address itself must end above the
  // lower edge.
  EXPECT_LT(last->rect.max.y, 760);  // the end of the page is reachable
}

// The column keeps its width of 860 in a narrower window, centred, both sides past the view.
class NarrowCheckPage : public CheckPage {
 protected:
  // Narrower than the column of 860, so the column cannot fit.
  NarrowCheckPage() : CheckPage(gui::HeadlessHarness::Options{{700, 600}}) {}
};

TEST_F(NarrowCheckPage, ColumnKeepsItsWidthCentred) {
  show(answered(true));
  const auto title = exact_or_part("Check address");
  ASSERT_TRUE(title);
  // Half the window less half the column: 350 - 430 = -80, so the column starts 80 to the left of
  // the window.
  EXPECT_FLOAT_EQ(title->rect.min.x, 350 - 430);
  // cards() accepts only rectangles about 860 wide, so finding all four also proves that the cards
  // did not shrink.
  EXPECT_EQ(cards(), 4);
}

}  // namespace
}  // namespace tarnwick
