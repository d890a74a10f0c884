// The main menu and its language submenu, opened from the top bar of the whole window.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "bar_fixture.h"
#include "gui/glyphs.h"

namespace tarnwick {
namespace {

using namespace std::chrono_literals;
using gui::DrawnItem;

// One address for each location state, plus one without an entry. The tests tell the results apart
// by these addresses, and locations() reports them in a fixed order of its own, with the local one
// fifth and the unknown one last.
const IpAddr pending_ip = IpAddr::v4(198, 51, 100, 1);
const IpAddr found_ip = IpAddr::v4(198, 51, 100, 2);
const IpAddr failed_ip = IpAddr::v4(198, 51, 100, 3);
const IpAddr off_ip = IpAddr::v4(198, 51, 100, 4);
const IpAddr local_ip_addr = IpAddr::v4(192, 168, 1, 10);
const IpAddr unknown_ip = IpAddr::v4(203, 0, 113, 9);  // no entry of any kind yet

GeoInfo berlin() {
  GeoInfo g;
  g.country = "Germany";
  g.country_code = "DE";
  g.city = "Berlin";
  return g;
}

// Reads the menu back from what was drawn and the location states from the lookup cache. The tests
// share one routine: fill the cache, empty the queues, click an entry, then compare the states
// with the addresses that were queued.
class MainMenu : public test::BarFixture {
 protected:
  // The texts of the open menu's entries, top to bottom (the popup lies at the top left, over
  // the table, and ends well above the status bar).
  std::vector<std::string> entries() const {
    std::vector<DrawnItem> items;
    for (const auto& d : harness.drawn())
      if (d.kind == DrawnItem::Kind::Text && d.rect.min.y >= bar_bottom - 8 && d.rect.max.y < 400 &&
          d.rect.min.x > 12 && d.rect.min.x < 40)
        items.push_back(d);
    // Sorted by top edge so that the result does not depend on the order in which the popup draws
    // its parts.
    std::sort(items.begin(), items.end(),
              [](const DrawnItem& a, const DrawnItem& b) { return a.rect.min.y < b.rect.min.y; });
    std::vector<std::string> out;
    for (const auto& d : items) out.push_back(d.text);
    return out;
  }
  // The two separators' heights inside the popup.
  std::vector<float> separators() const {
    // A separator is a line less than 0.5 high and more than 200 wide, so shorter strokes in the
    // same column do not count. The heights come in drawing order; the callers take the first as
    // the upper one.
    std::vector<float> out;
    for (const auto& d : harness.drawn())
      if (d.kind == DrawnItem::Kind::Line && d.rect.min.y > bar_bottom && d.rect.min.x > 12 &&
          d.rect.min.x < 40 && d.rect.height() < 0.5f && d.rect.width() > 200)
        out.push_back(d.rect.min.y);
    return out;
  }

  // Connections to the addresses of every location state, each under its own reverse name.
  void add_every_state() {
    const std::size_t p = add_process("firefox", 4242);
    for (const IpAddr& ip : {pending_ip, found_ip, failed_ip, off_ip, local_ip_addr})
      add_conn(p, ip, 443);
    // This connection gets neither a name nor a location entry. It shows what the window itself
    // does for an address it has not looked up yet, and it brings the list to six connections.
    add_conn(p, unknown_ip, 443);
    set_names(pending_ip, {"dns.example"}, ptr_state::Name{"pending.example"});
    set_names(found_ip, {}, ptr_state::Name{"found.example"});
    set_names(failed_ip, {}, ptr_state::NoName{});
    set_names(off_ip, {}, ptr_state::Pending{});
    set_names(local_ip_addr, {}, ptr_state::NoName{});
    set_geo(pending_ip, geo_state::Pending{});
    set_geo(found_ip, geo_state::Found{berlin()});
    set_geo(failed_ip, geo_state::Failed{"quota"});
    set_geo(off_ip, geo_state::Off{});
    set_geo(local_ip_addr, geo_state::Local{});
  }
  // The online switch is kept twice, in the settings and in the flag of the lookups, and both have
  // to agree. Setting them here changes no cache entry and queues nothing, unlike a click on the
  // menu entry.
  void set_online(bool on) {
    app.settings.geo_online = on;
    app.lookups.geo_online->store(on);
  }
  // Every address's location as a short name, in a fixed order; "-" for no entry.
  std::vector<std::string> locations() {
    std::vector<std::string> out;
    for (const IpAddr& ip : {pending_ip, found_ip, failed_ip, off_ip, local_ip_addr, unknown_ip}) {
      const auto g = geo_of(ip);
      if (!g) {
        out.push_back("-");
        continue;
      }
      // Indexed by the position of the alternative in GeoState, so the names must stay in the
      // order of that variant: index 3, for example, reads "Failed". An alternative added at the
      // end needs a name here too, or the access runs past the array.
      static const char* names[] = {"Pending", "Found", "Local", "Failed", "Off"};
      out.push_back(names[g->index()]);
    }
    return out;
  }
};

// -- the main menu's entries and texts

TEST_F(MainMenu, EntriesInOrderInBothLanguagesWithoutTheRestartWhileElevated) {
  struct Case {
    UiLanguage language;
    bool elevated;
    std::vector<std::string> texts;
  };
  const std::string host = "ip-api.com";
  // The texts are compared whole, including the glyph in front of most entries. The three switches
  // carry no glyph in their text. While elevated the restart entry is missing, so the list has
  // nine entries instead of ten.
  const std::vector<Case> cases{
      {UiLanguage::En,
       false,
       {std::string(glyph::globe) + "Connections", std::string(glyph::search) + "Check address …",
        "Show closed connections", "Show local network connections",
        "Look up location online (" + host + ")",
        std::string(glyph::refresh) + "Retry failed locations",
        std::string(glyph::remove) + "Remove closed connections",
        std::string(glyph::admin) + "Restart as administrator",
        std::string(glyph::language) + "Language", std::string(glyph::info) + "About Tarnwick"}},
      {UiLanguage::De,
       false,
       {std::string(glyph::globe) + "Verbindungen", std::string(glyph::search) + "Adresse prüfen …",
        "Beendete Verbindungen zeigen", "Verbindungen ins lokale Netz zeigen",
        "Standort online nachschlagen (" + host + ")",
        std::string(glyph::refresh) + "Fehlgeschlagene Standorte erneut abfragen",
        std::string(glyph::remove) + "Beendete Verbindungen entfernen",
        std::string(glyph::admin) + "Als Administrator neu starten",
        std::string(glyph::language) + "Sprache", std::string(glyph::info) + "Über Tarnwick"}},
      {UiLanguage::En,
       true,
       {std::string(glyph::globe) + "Connections", std::string(glyph::search) + "Check address …",
        "Show closed connections", "Show local network connections",
        "Look up location online (" + host + ")",
        std::string(glyph::refresh) + "Retry failed locations",
        std::string(glyph::remove) + "Remove closed connections",
        std::string(glyph::language) + "Language", std::string(glyph::info) + "About Tarnwick"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.language) << " elevated " << c.elevated);
    set_ui_language(c.language);
    app.elevated = c.elevated;
    open_menu();
    const std::vector<std::string> shown = entries();
    EXPECT_EQ(shown, c.texts);
    // One separator after the page entries, one after "Remove closed connections".
    const auto lines = separators();
    ASSERT_EQ(lines.size(), 2u);
    const float second = lines[1];
    // By position in the list, entries 0 and 1 lie above the first separator, 2 to 6 between the
    // two, and 7 onwards below the second. An entry added or moved in the menu shifts these
    // indices.
    EXPECT_GT(below_bar(c.texts[1])->rect.max.y, 0);
    EXPECT_LT(below_bar(c.texts[1])->rect.max.y, lines[0]);
    EXPECT_GT(below_bar(c.texts[2])->rect.min.y, lines[0]);
    EXPECT_LT(below_bar(c.texts[6])->rect.max.y, second);
    EXPECT_GT(below_bar(c.texts[7])->rect.min.y, second);  // the restart, or else the submenu
    // The popup is at least 300 pt wide: its action entries take its whole width.
    const auto about = below_bar(c.texts.back());
    ASSERT_TRUE(about);
    const auto entry = around(*about);
    ASSERT_TRUE(entry);
    EXPECT_GE(entry->rect.width(), 300);
    // A click beside the popup closes it. The next case has to start from a closed menu, so the
    // test stops here if it is still open.
    click_at({900, 500});
    ASSERT_FALSE(menu_open());
  }
}

TEST_F(MainMenu, HoverTextsInBothLanguages) {
  struct Case {
    UiLanguage language;
    const char* entry;
    const char* hover_start;
    const char* hover_end;
  };
  const std::vector<Case> cases{
      {UiLanguage::En, "Look up location online", "The remote IP addresses are sent to ip-api.com",
       "country, city and provider."},
      {UiLanguage::De, "Standort online nachschlagen",
       "Die IP-Adressen der Gegenstellen werden an ip-api.com",
       "um Land, Ort und Anbieter zu ermitteln."},
      // Without a closing full stop.
      {UiLanguage::En, "Restart as administrator", "Also shows DNS names from the Windows DNS",
       "and path and icon of services"},
      {UiLanguage::De, "Als Administrator neu starten", "Zeigt auch die DNS-Namen aus dem Windows",
       "sowie Pfad und Symbol von Diensten"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    set_ui_language(c.language);
    open_menu();
    const auto entry = below_bar(c.entry);
    ASSERT_TRUE(entry);
    // The hover text is drawn only after the pointer has rested on the entry for the frames of
    // run(). It is found by its start and then checked at its end, so the wording in between is
    // not pinned down.
    harness.move_pointer(entry->rect.center());
    run();
    const auto hover = harness.find_text(c.hover_start);
    ASSERT_TRUE(hover);
    EXPECT_TRUE(hover->text.ends_with(c.hover_end)) << hover->text;
    click_at({900, 500});
  }
}

// -- what the entries do

TEST_F(MainMenu, EachEntryActsAndTheMenuCloses) {
  struct Case {
    const char* entry;
    std::function<void(App&)> before;
    std::function<void(App&)> expect;
  };
  // The process is added once and shared by the cases; the removal case builds its connections on
  // it.
  const std::size_t p = add_process("firefox", 4242);
  // Each case puts the app into the opposite of what it expects, so an entry without effect fails.
  // "Show closed connections" is listed twice to cover both directions of the switch.
  const std::vector<Case> cases{
      {"Connections", [](App& a) { a.page = Page::Check; },
       [](App& a) { EXPECT_EQ(a.page, Page::Connections); }},
      {"Check address …", [](App& a) { a.page = Page::Connections; },
       [](App& a) { EXPECT_EQ(a.page, Page::Check); }},
      {"Show closed connections", [](App& a) { a.settings.show_closed = true; },
       [](App& a) { EXPECT_FALSE(a.settings.show_closed); }},
      {"Show closed connections", [](App& a) { a.settings.show_closed = false; },
       [](App& a) { EXPECT_TRUE(a.settings.show_closed); }},
      {"Show local network connections", [](App& a) { a.settings.show_lan = false; },
       [](App& a) { EXPECT_TRUE(a.settings.show_lan); }},
      {"Remove closed connections",
       [&](App& a) {
         // The list and its index are emptied together, so the open connection added next is
         // number 0 and the closed one number 1.
         a.monitor.connections.clear();
         a.monitor.conn_index.clear();
         add_conn(p, IpAddr::v4(198, 51, 100, 10), 443);
         add_closed(p, IpAddr::v4(198, 51, 100, 11), 443, 10s);
         // Selects the closed connection. Removing it leaves one connection, and the selection
         // must become empty, not move to another row or point past the end.
         a.selected = 1;
       },
       [](App& a) {
         EXPECT_EQ(a.monitor.connections.size(), 1u);
         EXPECT_EQ(a.selected, std::nullopt);
       }},
      {"About Tarnwick", [](App& a) { a.help_open = false; },
       [](App& a) { EXPECT_TRUE(a.help_open); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    c.before(app);
    open_menu();
    click_entry(c.entry);
    c.expect(app);
    EXPECT_FALSE(menu_open());
    // Some entries leave the help dialog open or the check page showing. Both are reset so that
    // the next case opens its menu from the plain connections page.
    app.help_open = false;
    app.page = Page::Connections;
    run();
  }
}

TEST_F(MainMenu, CheckAddressRequestsTheFocusAlsoOnTheCheckPage) {
  // Starting on the check page matters because the entry then changes no page, yet must still give
  // the field the focus. Typed text reaching check_input is the proof.
  for (const Page start : {Page::Connections, Page::Check}) {
    SCOPED_TRACE(int(start));
    app.page = start;
    app.check_input.clear();
    // Takes the focus away before the menu opens. Otherwise the second pass could succeed with the
    // focus left over from the first.
    click_at({600, 600});  // no field has the focus
    open_menu();
    click_entry("Check address …");
    EXPECT_EQ(app.page, Page::Check);
    harness.type_text("example.org");
    run();
    EXPECT_EQ(app.check_input, "example.org");
  }
}

TEST_F(MainMenu, DeclinedRestartLeavesEverythingAsItWasWithTheMenuClosed) {
  add_every_state();
  app.filter = "fire";
  frame();
  // The snapshots are taken after a frame, so whatever drawing alone does to the cache is already
  // in them and the comparison shows just the effect of the declined restart.
  const Settings settings = app.settings;
  const std::vector<std::string> before = locations();
  open_menu();
  click_entry("Restart as administrator");
  EXPECT_EQ(restarts, 1);
  EXPECT_FALSE(menu_open());
  EXPECT_EQ(app.settings, settings);
  EXPECT_EQ(locations(), before);
  EXPECT_EQ(app.filter, "fire");
  EXPECT_EQ(app.page, Page::Connections);
  EXPECT_EQ(app.monitor.connections.size(), 6u);
  EXPECT_TRUE(drain(geo_queue).empty());
}

TEST_F(MainMenu, OnlineLookupOffKeepsEveryEntryOnAgainQueuesFailedAndOffOnes) {
  add_every_state();
  frame();
  open_menu();
  click_entry("Look up location online");
  EXPECT_FALSE(app.settings.geo_online);
  EXPECT_FALSE(app.lookups.geo_online->load());
  EXPECT_FALSE(menu_open());  // the popup's rule: a click on an entry closes it
  // Only the address without any entry gets one: off.
  EXPECT_EQ(locations(),
            (std::vector<std::string>{"Pending", "Found", "Failed", "Off", "Local", "Off"}));
  EXPECT_TRUE(drain(geo_queue).empty());
  EXPECT_EQ(drain(ptr_queue), std::vector<IpAddr>{unknown_ip});  // it had no reverse name yet

  open_menu();
  click_entry("Look up location online");
  EXPECT_TRUE(app.settings.geo_online);
  EXPECT_TRUE(app.lookups.geo_online->load());
  // Switching on again asks for the failed and off addresses and for the unknown one, which had
  // just become off. The pending address is not queued a second time, and found and local entries
  // need no lookup.
  EXPECT_EQ(locations(), (std::vector<std::string>{"Pending", "Found", "Pending", "Pending",
                                                   "Local", "Pending"}));
  // In the order of the connection list, each once.
  EXPECT_EQ(drain(geo_queue), (std::vector<IpAddr>{failed_ip, off_ip, unknown_ip}));
  EXPECT_TRUE(drain(ptr_queue).empty());
}

TEST_F(MainMenu, RetryFailedLocations) {
  struct Case {
    const char* name;
    bool connections;
    bool online;
    std::vector<std::string> after;
    std::vector<IpAddr> queued;
  };
  // Failed and off entries are dropped from the cache, and the addresses in the connection list
  // are then asked for again. The first case shows the two steps apart: without connections
  // nothing asks again, so both stay without an entry. Offline they come back as off and nothing
  // is queued.
  const std::vector<Case> cases{
      {"no connections", false, true, {"Pending", "Found", "-", "-", "Local", "-"}, {}},
      {"online",
       true,
       true,
       {"Pending", "Found", "Pending", "Pending", "Local", "Pending"},
       {failed_ip, off_ip, unknown_ip}},
      {"offline", true, false, {"Pending", "Found", "Off", "Off", "Local", "Off"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh monitor and cache for each case, since the one before has already changed the failed
    // and off entries.
    app.monitor = Monitor();
    app.lookups.cache = std::make_shared<LookupCache>();
    add_every_state();
    // Only the connections go; the cache keeps the five entries just added, which is what sets
    // this case apart.
    if (!c.connections) {
      app.monitor.connections.clear();
      app.monitor.conn_index.clear();
    }
    set_online(c.online);
    // Drops whatever was queued so far, so that the later drain returns just what the click added.
    drain(geo_queue);
    open_menu();
    click_entry("Retry failed locations");
    EXPECT_FALSE(menu_open());
    EXPECT_EQ(locations(), c.after);
    EXPECT_EQ(drain(geo_queue), c.queued);
    EXPECT_EQ(app.settings.geo_online, c.online);  // the setting stays as it was
  }
}

// -- the language menu

class LanguageMenu : public MainMenu {};

TEST_F(LanguageMenu, EachEntrySetsTheLanguageAndFetchesTheLocationsAgain) {
  struct Case {
    const char* entry;  // as the English menu reads
    std::optional<Lang> before;
    std::uint16_t system_language;
    UiLanguage language;
    std::optional<Lang> after;
  };
  // The low 10 bits of a Windows language id name the language, the bits above them the regional
  // variant. 0x0407 and 0x0807 both give 7 and lead to German. 0x0409 gives 9 and 0x0c0c gives 12,
  // and both lead to English. "Same as Windows" stores no language; the other two entries store
  // theirs and ignore the system id.
  const std::vector<Case> cases{
      {"Same as Windows", Lang::En, 0x0407, UiLanguage::De, std::nullopt},
      {"Same as Windows", std::nullopt, 0x0409, UiLanguage::En, std::nullopt},  // again
      {"Same as Windows", std::nullopt, 0x0807, UiLanguage::De, std::nullopt},  // 7 in 10 bits
      {"Same as Windows", Lang::De, 0x0c0c, UiLanguage::En, std::nullopt},
      {"Deutsch", std::nullopt, 0x0409, UiLanguage::De, Lang::De},
      {"English", Lang::De, 0x0407, UiLanguage::En, Lang::En},
      {"English", Lang::En, 0x0407, UiLanguage::En, Lang::En},  // the selected one again
  };
  const std::filesystem::path program = "/usr/bin/prog";
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.entry << " " << c.system_language);
    app.monitor = Monitor();
    app.lookups.cache = std::make_shared<LookupCache>();
    add_every_state();
    // One pixel of four bytes, placed in the cache so that the end of the case can show that a
    // language change leaves the icons alone.
    app.lookups.cache->icons[program] = IconImage{1, 1, {1, 2, 3, 4}};
    drain(geo_queue);
    drain(ptr_queue);
    // The entries are looked up by their English texts, and the case before may have left the menu
    // in German.
    set_ui_language(UiLanguage::En);
    app.settings.lang = c.before;
    system_language_id = c.system_language;
    choose_language(c.entry);
    EXPECT_EQ(ui_language(), c.language);
    EXPECT_EQ(app.settings.lang, c.after);
    EXPECT_FALSE(menu_open());
    // Found, failed and off are fetched anew (pending now); pending and local stay.
    EXPECT_EQ(locations(), (std::vector<std::string>{"Pending", "Pending", "Pending", "Pending",
                                                     "Local", "Pending"}));
    // The pending address is missing here because its lookup is already under way. Choosing the
    // language already in use queues the same four addresses.
    EXPECT_EQ(drain(geo_queue), (std::vector<IpAddr>{found_ip, failed_ip, off_ip, unknown_ip}));
    // The names and icons are not touched; only the address without any entry is named.
    EXPECT_EQ(drain(ptr_queue), std::vector<IpAddr>{unknown_ip});
    // The maps are read directly here, so the cache's mutex is held. The guard ends with the loop
    // body, before the next case replaces the cache that owns the mutex.
    std::lock_guard lock(app.lookups.cache->mutex);
    EXPECT_EQ(app.lookups.cache->dns.at(pending_ip), std::vector<std::string>{"dns.example"});
    EXPECT_EQ(app.lookups.cache->ptr.at(found_ip), PtrState(ptr_state::Name{"found.example"}));
    EXPECT_EQ(app.lookups.cache->ptr.at(off_ip), PtrState(ptr_state::Pending{}));
    EXPECT_EQ(app.lookups.cache->icons.at(program), IconImage(IconImage{1, 1, {1, 2, 3, 4}}));
  }
}

TEST_F(LanguageMenu, WithOnlineLookupOffTheDroppedPublicAddressesComeBackOff) {
  add_every_state();
  set_online(false);
  choose_language("English");
  // Unlike switching the online lookup off, which keeps a found location, a language choice drops
  // it, and offline it can only return as off. Pending and local entries are left as they are.
  EXPECT_EQ(locations(),
            (std::vector<std::string>{"Pending", "Off", "Off", "Off", "Local", "Off"}));
  EXPECT_TRUE(drain(geo_queue).empty());
}

TEST_F(LanguageMenu, TextsAndTheSelectedEntryFollowFromTheNextFrame) {
  // The radio mark of an entry: a small dot inside its circle when selected.
  auto selected = [&](std::string_view entry) {
    const auto text = harness.find_texts(entry);
    EXPECT_FALSE(text.empty()) << entry;
    // back() needs at least one match, so a missing entry is reported and counts as not selected.
    // With several matches the one drawn last is used.
    if (text.empty()) return false;
    const gui::Rect row = text.back().rect;
    // The mark must lie wholly to the left of the text, reach within 30 of it and be centred
    // within 3 of its row. The width limit of 8 leaves out the outer circle, which unselected
    // entries have too.
    for (const auto& d : harness.drawn())
      if (d.kind == DrawnItem::Kind::Circle && d.rect.max.x <= row.min.x &&
          d.rect.max.x > row.min.x - 30 && std::abs(d.rect.center().y - row.center().y) < 3 &&
          d.rect.width() < 8)
        return true;
    return false;
  };
  set_ui_language(UiLanguage::De);
  // No stored language means that the Windows entry is the selected one, even though the interface
  // has been set to German directly.
  app.settings.lang = std::nullopt;
  open_language_menu();
  EXPECT_TRUE(shows("Wie Windows"));
  EXPECT_TRUE(selected("Wie Windows"));
  EXPECT_FALSE(selected("Deutsch"));
  EXPECT_FALSE(selected("English"));
  choose_language("English");
  EXPECT_EQ(ui_language(), UiLanguage::En);

  open_language_menu();
  EXPECT_TRUE(shows("Same as Windows"));
  EXPECT_FALSE(shows("Wie Windows"));
  // The entry belongs to the main menu, so this shows that the menu around the language list has
  // changed its language as well.
  EXPECT_TRUE(below_bar("About Tarnwick"));
  EXPECT_TRUE(selected("English"));
  EXPECT_FALSE(selected("Same as Windows"));
  choose_language("Deutsch");
  open_language_menu();
  EXPECT_TRUE(shows("Wie Windows"));
  EXPECT_TRUE(below_bar("Über Tarnwick"));
  EXPECT_TRUE(selected("Deutsch"));
}

}  // namespace
}  // namespace tarnwick
