/*
 * Checks the bar at the bottom of the window: its counts, the live or paused mark, the hint about
 * admin rights and the switch for location lookups. One test calls status_counts directly; the
 * others draw the whole window and read the drawn texts, and the switch test also clicks and looks
 * at the app's state. The fixture keeps the receiving end of the lookup channel, so a test can
 * count the addresses queued for lookup.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "app/ui/status_counts.h"
#include "app/ui/table_fixture.h"
#include "build_config.h"
#include "gui/palette.h"

namespace tarnwick::test {
namespace {

using gui::DrawnItem;

class StatusBar : public TableFixture {
 protected:
  StatusBar() {
    whole_window = true;
    // Start and clock base are the same instant, so the start time shown is the base itself: 9 ×
    // 3600 + 14 × 60 + 5 = 33245 seconds, or 09:14:05.
    app.monitor.started = now;
    app.clock_base = now;
    app.clock_base_seconds = 9 * 3600 + 14 * 60 + 5;
    app.lookups.geo_online = std::make_shared<std::atomic<bool>>(true);
    auto [tx, rx] = make_channel<IpAddr>();
    app.lookups.geo_tx = tx;
    geo_queue = rx;
  }
  // In the bottom bar; the table's rows have green marks of their own.
  bool drew_green_dot() const {
    // 760 - 40 = 720, so a circle counts when its top lies below y 720.
    for (const auto& item : harness.drawn())
      if (item.kind == DrawnItem::Kind::Circle && item.color == palette::green &&
          item.rect.min.y > 760 - 40)
        return true;
    return false;
  }
  // The at call throws for an address without an entry, so expecting a state also proves that the
  // entry exists. The lock is the one set_geo and set_names take to write.
  GeoState geo(IpAddr ip) {
    std::lock_guard lock(app.lookups.cache->mutex);
    return app.lookups.cache->geo.at(ip);
  }
  // Empties the queue while counting, so a later call sees just what was sent in between.
  std::size_t queued() {
    std::size_t n = 0;
    while (geo_queue.try_recv()) ++n;
    return n;
  }

  const std::string location_on = std::string("Location: ") + build::geo_service_host;
  Receiver<IpAddr> geo_queue;
  const IpAddr public_a = IpAddr::v4(93, 184, 216, 34);
  const IpAddr public_b = IpAddr::v4(140, 82, 121, 4);
  const IpAddr public_c = IpAddr::v4(151, 101, 1, 69);
  const IpAddr lan = IpAddr::v4(192, 168, 1, 10);
};

// Online counts program instances with an open connection, active counts open connections, and
// seen adds the closed ones. Firefox open and curl closed for 30 s give 1, 1 and 2. Instances are
// not merged by name: two firefox processes at one address give 2 for all three.
TEST_F(StatusBar, CountsCoverTheWholeListAndOnlyCountedConnections) {
  struct Case {
    const char* name;
    std::function<void()> setup;
    bool show_lan;
    std::size_t online, active, seen;
  };
  const std::vector<Case> cases{
      {"no connections", [] {}, false, 0, 0, 0},
      {"one instance, three public connections",
       [this] {
         const auto p = add_process("firefox", 10);
         add_conn(p, public_a, 443);
         add_conn(p, public_b, 443);
         add_conn(p, public_c, 80);
       },
       false, 1, 3, 3},
      {"an instance with only closed connections counts as seen only",
       [this] {
         const auto p = add_process("firefox", 10);
         const auto q = add_process("curl", 11);
         add_conn(p, public_a, 443);
         add_closed(q, public_b, 443, std::chrono::seconds(30));
       },
       false, 1, 1, 2},
      {"two instances of one program are two",
       [this] {
         add_conn(add_process("firefox", 10), public_a, 443);
         add_conn(add_process("firefox", 12), public_a, 443);
       },
       false, 2, 2, 2},
      {"local network hidden", [this] { add_conn(add_process("nas", 10), lan, 445); }, false, 0, 0,
       0},
      {"local network shown", [this] { add_conn(add_process("nas", 10), lan, 445); }, true, 1, 1,
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared together: connections refer to processes by position and the index to connections,
    // so stale positions would point at the wrong entries in the next case.
    app.monitor.connections.clear();
    app.monitor.processes.clear();
    app.monitor.conn_index.clear();
    c.setup();
    app.settings.show_lan = c.show_lan;
    // The table's own filters do not change the counts.
    app.filter = "nothing matches this";
    app.settings.show_closed = false;
    const StatusCounts counts = status_counts(app);
    EXPECT_EQ(counts.programs_online, c.online);
    EXPECT_EQ(counts.active_destinations, c.active);
    EXPECT_EQ(counts.seen_since_start, c.seen);
    EXPECT_EQ(counts.start_clock, "09:14:05");
  }
}

TEST_F(StatusBar, SentenceWithLiveDotOrPausedMark) {
  run();
  const auto sentence = text("programs online");
  EXPECT_EQ(sentence.text, "0 programs online · 0 active destinations · 0 seen since 09:14:05");
  EXPECT_EQ(sentence.color, palette::dark_text);
  EXPECT_TRUE(drew_green_dot());
  EXPECT_FALSE(shows("Paused"));

  const auto p = add_process("firefox", 10);
  add_conn(p, public_a, 443);
  add_conn(p, public_b, 443);
  add_conn(p, public_c, 443);
  // Pausing changes the mark, not the sentence, which still counts the connections added just
  // before.
  app.paused = true;
  run();
  EXPECT_EQ(text("programs online").text,
            "1 programs online · 3 active destinations · 3 seen since 09:14:05");
  EXPECT_EQ(text("Paused").color, palette::orange);
  EXPECT_FALSE(drew_green_dot());
  // The mark and the sentence start at the bar's left edge; the switch is rightmost.
  EXPECT_LT(text("Paused").rect.min.x, 40);
  EXPECT_GT(text("Location:").rect.min.x, text("without admin rights").rect.max.x);

  // The texts are chosen while drawing, so another run is needed before German shows.
  set_ui_language(UiLanguage::De);
  run();
  EXPECT_EQ(text("Programme online").text,
            "1 Programme online · 3 aktive Ziele · 3 gesehen seit 09:14:05");
  EXPECT_TRUE(shows("Angehalten"));
  EXPECT_TRUE(shows("ohne Administratorrechte"));
}

TEST_F(StatusBar, AdminHintOnlyWhileNotElevated) {
  app.elevated = false;
  run();
  EXPECT_TRUE(shows("without admin rights"));
  // Counts all drawn items; hiding the hint has to lower the number.
  const auto separators_before = harness.drawn().size();
  app.elevated = true;
  run();
  EXPECT_FALSE(shows("without admin rights"));
  EXPECT_LT(harness.drawn().size(), separators_before);
  // The switch stays at the right end.
  EXPECT_GT(text(location_on).rect.max.x, 1240 - 40);
}

// Three addresses start in different cache states: found, failed and without an entry. Switching
// off must mark the missing one without touching the others; switching on must keep the found one
// and ask again for the other two.
TEST_F(StatusBar, LocationSwitchInBothDirections) {
  const auto p = add_process("firefox", 10);
  add_conn(p, public_a, 443);  // found
  add_conn(p, public_b, 443);  // failed
  add_conn(p, public_c, 443);  // never asked
  set_geo(public_a, geo_state::Found{GeoInfo{}});
  set_geo(public_b, geo_state::Failed{"timeout"});

  app.settings.geo_online = true;
  run();
  const auto on = text(location_on);
  EXPECT_EQ(on.color, palette::grey_text);
  EXPECT_LT(on.rect.height(), 17);  // 12 pt text

  // Off: found stays, the address without an entry is marked off, nothing queued.
  harness.click(on.rect.center());
  run();
  EXPECT_FALSE(app.settings.geo_online);
  // The setting and the shared atomic flag have to change together.
  EXPECT_FALSE(app.lookups.geo_online->load());
  EXPECT_TRUE(std::holds_alternative<geo_state::Found>(geo(public_a)));
  EXPECT_TRUE(std::holds_alternative<geo_state::Failed>(geo(public_b)));
  EXPECT_TRUE(std::holds_alternative<geo_state::Off>(geo(public_c)));
  EXPECT_EQ(queued(), 0u);
  const auto off = text("Location lookup off");
  EXPECT_EQ(off.color, palette::orange);
  EXPECT_FALSE(shows("Location:"));

  // On: failed and switched-off locations are looked up again.
  harness.click(off.rect.center());
  run();
  EXPECT_TRUE(app.settings.geo_online);
  EXPECT_TRUE(app.lookups.geo_online->load());
  EXPECT_TRUE(std::holds_alternative<geo_state::Found>(geo(public_a)));
  EXPECT_TRUE(std::holds_alternative<geo_state::Pending>(geo(public_b)));
  EXPECT_TRUE(std::holds_alternative<geo_state::Pending>(geo(public_c)));
  EXPECT_EQ(queued(), 2u);
  EXPECT_EQ(text(location_on).color, palette::grey_text);
}

}  // namespace
}  // namespace tarnwick::test
