/*
 * Checks the texts and colours of a connection row's cells in English and German. The table-driven
 * tests walk a list of cases: they set the UI language, call the text function, compare, and
 * repeat in the other language. That language is shared by the whole process, so it is set right
 * before the call, and the fixture restores the earlier one when a test ends. Text and colour are
 * compared together as one CellText.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "app/ui/row_texts.h"
#include "base/ui_language.h"
#include "gui/palette.h"

namespace tarnwick {
namespace {

using namespace std::chrono_literals;

// Keeps the language switches of one test from leaking into the next: GoogleTest builds a new
// fixture for each test and destroys it afterwards, even when an expectation failed.
class RowTexts : public ::testing::Test {
 protected:
  ~RowTexts() override { set_ui_language(old_language); }
  const UiLanguage old_language = ui_language();
  // A fixed instant rather than the real clock, so ages come out the same on each run; 1000 h
  // leaves room to subtract the 300 s of the oldest case.
  const TimePoint now = TimePoint{} + 1000h;
};

struct NameCase {
  std::vector<std::string> dns;
  PtrState ptr;
  const char* en;
  const char* de;
  gui::Color color;
};

// Cached names win over the reverse name even when both are there. With more than one, the first
// is shown with the number of the rest: three names give 3 - 1 = "+2". A pending lookup and one
// without a name share the light grey and differ in their text.
TEST_F(RowTexts, NameFromCacheNamesThenReverseName) {
  const gui::Color main = palette::dark_text;
  const std::vector<NameCase> cases = {
      {{"a.example"}, ptr_state::Name{"r.example"}, "a.example", "a.example", main},
      {{"a.example", "b.example", "c.example"},
       ptr_state::Pending{},
       "a.example  +2",
       "a.example  +2",
       main},
      {{}, ptr_state::Name{"r.example"}, "r.example", "r.example", main},
      {{}, ptr_state::Pending{}, "…", "…", palette::light_grey},
      {{}, ptr_state::NoName{}, "(no name)", "(kein Name)", palette::light_grey},
  };
  for (const auto& c : cases) {
    const HostNames names{c.dns, c.ptr};
    set_ui_language(UiLanguage::En);
    EXPECT_EQ(connection_name_text(names, main), (CellText{c.en, c.color}));
    set_ui_language(UiLanguage::De);
    EXPECT_EQ(connection_name_text(names, main), (CellText{c.de, c.color}));
  }
  // A closed row's name takes the row's grey.
  EXPECT_EQ(connection_name_text({{"a.example"}, ptr_state::NoName{}}, palette::grey_text).color,
            palette::grey_text);
}

// Both functions take the first cached name but differ without one: the menu falls back to the
// reverse name and then to nothing, while the double click goes straight to the address as text.
TEST_F(RowTexts, MenuNameAndDoubleClickTarget) {
  const IpAddr ip = IpAddr::v4(198, 51, 100, 7);
  const HostNames cached{{"a.example", "b.example"}, ptr_state::Name{"r.example"}};
  const HostNames reverse_only{{}, ptr_state::Name{"r.example"}};
  const HostNames none{{}, ptr_state::NoName{}};
  const HostNames pending{{}, ptr_state::Pending{}};
  EXPECT_EQ(menu_name(cached), "a.example");
  EXPECT_EQ(menu_name(reverse_only), "r.example");
  EXPECT_EQ(menu_name(none), std::nullopt);
  EXPECT_EQ(menu_name(pending), std::nullopt);
  EXPECT_EQ(double_click_target(cached, ip), "a.example");
  // The reverse name is not what a double click checks.
  EXPECT_EQ(double_click_target(reverse_only, ip), "198.51.100.7");
  EXPECT_EQ(double_click_target(
                none, IpAddr::v6({0x20, 0x01, 0x0d, 0xb8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1})),
            "2001:db8::1");
}

struct CountCase {
  std::size_t open;
  std::size_t total;
  bool alive;
  const char* en;
  const char* de;
};

// The noun follows the total, not the open count: 0 active of 1 gives "1 destination", 2 active of
// 5 gives "5 destinations".
TEST_F(RowTexts, GroupCountsWithSingularPluralAndExitedProgram) {
  const std::vector<CountCase> cases = {
      {1, 1, true, "1 active · 1 destination", "1 aktiv · 1 Ziel"},
      {2, 5, true, "2 active · 5 destinations", "2 aktiv · 5 Ziele"},
      {0, 1, false, "0 active · 1 destination · program exited",
       "0 aktiv · 1 Ziel · Programm beendet"},
      {0, 3, false, "0 active · 3 destinations · program exited",
       "0 aktiv · 3 Ziele · Programm beendet"},
  };
  for (const auto& c : cases) {
    set_ui_language(UiLanguage::En);
    EXPECT_EQ(group_counts_text(c.open, c.total, c.alive), c.en);
    set_ui_language(UiLanguage::De);
    EXPECT_EQ(group_counts_text(c.open, c.total, c.alive), c.de);
  }
}

struct SeenCase {
  std::vector<TcpState> states;  // empty: closed
  std::chrono::seconds age;
  const char* en;
  const char* de;
  gui::Color color;
};

// One established socket anywhere in the list makes the row active, and the multiplier counts all
// sockets, not just the established ones: Established, SynSent and TimeWait give ×3. Without
// sockets the age decides: 300 s / 60 gives 5 min, while 1 s is too short for a number.
TEST_F(RowTexts, LastSeenByStatesAndAge) {
  using S = TcpState;
  const gui::Color green = palette::green;
  const std::vector<SeenCase> cases = {
      {{S::Established}, 0s, "active", "aktiv", green},
      {{S::Established, S::SynSent, S::TimeWait}, 0s, "active ×3", "aktiv ×3", green},
      {{S::SynSent, S::Established}, 0s, "active ×2", "aktiv ×2", green},
      {{S::SynSent}, 0s, "connecting", "wird aufgebaut", green},
      {{S::SynRcvd}, 0s, "connecting", "wird aufgebaut", green},
      {{S::FinWait1}, 0s, "closing", "wird geschlossen", green},
      {{S::FinWait2}, 0s, "closing", "wird geschlossen", green},
      {{S::CloseWait}, 0s, "closing", "wird geschlossen", green},
      {{S::Closing}, 0s, "closing", "wird geschlossen", green},
      {{S::LastAck, S::SynSent}, 0s, "closing", "wird geschlossen", green},
      {{S::Closed}, 0s, "CLOSED", "CLOSED", green},
      {{S::Listen}, 0s, "LISTEN", "LISTEN", green},
      {{S::TimeWait}, 0s, "TIME_WAIT", "TIME_WAIT", green},
      {{S::DeleteTcb}, 0s, "DELETE_TCB", "DELETE_TCB", green},
      {{S::Unknown}, 0s, "?", "?", green},
      {{}, 300s, "5 min ago", "vor 5 min", palette::grey_text},
      {{}, 1s, "just now", "gerade eben", palette::grey_text},
  };
  for (const auto& c : cases) {
    Connection conn;
    conn.last_seen = now - c.age;
    for (TcpState s : c.states) conn.sockets.push_back({SocketAddr{}, s});
    set_ui_language(UiLanguage::En);
    EXPECT_EQ(last_seen_text(conn, now), (CellText{c.en, c.color})) << c.en;
    set_ui_language(UiLanguage::De);
    EXPECT_EQ(last_seen_text(conn, now), (CellText{c.de, c.color})) << c.de;
  }
}

// The country code stays "DE" even when the country is empty, so the case with four empty strings
// also shows that the code does not slip into the location text.
GeoInfo located(std::string city, std::string country, std::string isp, std::string org) {
  GeoInfo info;
  info.city = std::move(city);
  info.country = std::move(country);
  info.country_code = "DE";
  info.isp = std::move(isp);
  info.org = std::move(org);
  return info;
}

struct GeoCase {
  GeoState state;
  const char* en;
  const char* de;
  gui::Color color;
  const char* provider;
};

// City and country are joined by a comma that disappears when the city is empty. A failed lookup
// reads the same with or without a reason.
TEST_F(RowTexts, LocationAndProviderForEveryState) {
  const gui::Color main = palette::dark_text;
  const std::vector<GeoCase> cases = {
      {geo_state::Pending{}, "…", "…", palette::light_grey, ""},
      {geo_state::Found{located("Berlin", "Germany", "Access AG", "Hosting GmbH")},
       "Berlin, Germany", "Berlin, Germany", main, "Hosting GmbH"},
      // Without an organisation the access provider stands in.
      {geo_state::Found{located("", "Germany", "Access AG", "")}, "Germany", "Germany", main,
       "Access AG"},
      {geo_state::Found{located("", "", "", "")}, "", "", main, ""},
      {geo_state::Local{}, "Local network", "Lokales Netz", palette::grey_text, ""},
      {geo_state::Failed{}, "unknown", "unbekannt", palette::light_grey, ""},
      {geo_state::Failed{"reserved range"}, "unknown", "unbekannt", palette::light_grey, ""},
      {geo_state::Off{}, "–", "–", palette::light_grey, ""},
  };
  for (const auto& c : cases) {
    set_ui_language(UiLanguage::En);
    EXPECT_EQ(location_text(c.state, main), (CellText{c.en, c.color})) << c.en;
    set_ui_language(UiLanguage::De);
    EXPECT_EQ(location_text(c.state, main), (CellText{c.de, c.color})) << c.de;
    // Checked once, with German still set: provider names are data and have no translation.
    EXPECT_EQ(provider_text(c.state), c.provider);
  }
}

}  // namespace
}  // namespace tarnwick
