#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/app.h"
#include "app/logic_services.h"
#include "gui/style.h"
#include "os/tcp.h"
#include "support/lookup_queues.h"
#include "support/tcp_rows.h"

namespace tarnwick {
namespace {

using namespace std::chrono_literals;
using Clock = gui::ContextServices::Clock;

// A drawing context that records the textures made and the repaints asked for, each with
// whether the lookup cache's lock was held at that moment.
class FakeGui : public gui::ContextServices {
 public:
  struct Loaded {
    std::string name;
    int width = 0;
    int height = 0;
    std::size_t bytes = 0;
    bool under_lock = false;
  };
  struct Wake {
    Clock::time_point asked;  // the real clock, for the delay
    Clock::time_point when;
    bool under_lock = false;
  };

  explicit FakeGui(LookupCache& cache) : cache_(cache) {}

  void wake(Clock::time_point when) override { wakes.push_back({Clock::now(), when, lock_held()}); }
  void copy_text(std::string) override {}
  void open_url(std::string) override {}
  // Like the real one: an empty image gives no texture.
  gui::TextureHandle load_texture(std::string_view name, int width, int height,
                                  std::span<const std::uint8_t> rgba) override {
    loaded.push_back({std::string(name), width, height, rgba.size(), lock_held()});
    if (width <= 0 || height <= 0) return {};
    return gui::TextureHandle(loaded.size(), width, height, {});
  }
  void set_fonts(const gui::FontDefinitions&) override {}
  void set_style(const gui::Style&) override {}
  const gui::Style& style() const override { return style_; }

  std::vector<Loaded> loaded;
  std::vector<Wake> wakes;

 private:
  // Another thread tries the lock: this one may be its holder.
  bool lock_held() {
    return std::async(std::launch::async,
                      [this] {
                        if (!cache_.mutex.try_lock()) return true;
                        cache_.mutex.unlock();
                        return false;
                      })
        .get();
  }

  LookupCache& cache_;
  gui::Style style_;
};

// The record over made-up tables, a clock the test moves and a save that is only recorded.
class Logic : public ::testing::Test {
 protected:
  Logic() : gui(*queues.lookups.cache), ctx(gui::Context::with_services(&gui)) {
    app.lookups = std::move(queues.lookups);
    services.platform = {
        .tcp_table =
            [this](std::uint32_t family) {
              now += refresh_cost / 2;  // a refresh reads two tables
              return family == os::af_inet ? test::ipv4_table(rows) : test::ipv6_table({});
            },
        .process_names = [this] { return std::optional(names); },
        .process_image_path = [this](std::uint32_t pid) -> std::optional<std::filesystem::path> {
          auto it = paths.find(pid);
          if (it == paths.end()) return std::nullopt;
          return it->second;
        },
        .now = [this] { return now; },
    };
    services.save_settings = [this](const Settings& s) { saves.push_back(s); };
  }
  ~Logic() override { ctx.detach(); }

  void frame() { app.logic(ctx, services); }
  // Frames 100 ms apart from t0 + from to t0 + to, both included.
  void frames(std::chrono::milliseconds from, std::chrono::milliseconds to) {
    for (auto t = from; t <= to; t += 100ms) {
      now = t0 + t;
      frame();
    }
  }

  void program(std::uint32_t pid, std::string name, std::optional<std::filesystem::path> path) {
    names[pid] = std::move(name);
    if (path) paths[pid] = *path;
  }
  // An open socket of the program to the address, port 443.
  IpAddr socket(std::uint32_t pid, IpAddr remote) {
    rows.push_back({5, SocketAddr{IpAddr::v4(10, 0, 0, 2), std::uint16_t(40000 + rows.size())},
                    SocketAddr{remote, 443}, pid});
    return remote;
  }
  void lookup(const IpAddr& ip, GeoState geo, PtrState ptr, std::vector<std::string> dns = {}) {
    LookupCache& cache = *app.lookups.cache;
    std::lock_guard lock(cache.mutex);
    cache.geo[ip] = std::move(geo);
    cache.ptr[ip] = std::move(ptr);
    if (!dns.empty()) cache.dns[ip] = std::move(dns);
    ++cache.version;
  }
  std::size_t index_of(const IpAddr& ip) {
    for (std::size_t i = 0; i < app.monitor.connections.size(); ++i)
      if (app.monitor.connections[i].remote_ip == ip) return i;
    ADD_FAILURE() << "no connection to " << to_string(ip);
    return 0;
  }
  void add_icon(std::filesystem::path path, std::optional<IconImage> image) {
    LookupCache& cache = *app.lookups.cache;
    std::lock_guard lock(cache.mutex);
    cache.icons.emplace(std::move(path), std::move(image));
  }

  // Two connections, none qualifying; then, between two frames, the second gets a location and
  // a name through the change log, while the first gets its name without a record, which only a
  // fresh start of the demonstration's memo reads. Returns the chosen connection's address.
  std::optional<IpAddr> detail_after_change(bool overflow) {
    app.demo = "detail";
    program(100, "firefox", "/usr/bin/firefox");
    const IpAddr first = socket(100, IpAddr::v4(93, 184, 216, 34));
    const IpAddr second = socket(100, IpAddr::v4(140, 82, 112, 3));
    lookup(first, found, ptr_state::Pending{});
    lookup(second, geo_state::Pending{}, ptr_state::Pending{});
    frames(0ms, 3500ms);
    EXPECT_FALSE(app.selected);
    LookupCache& cache = *app.lookups.cache;
    {
      std::lock_guard lock(cache.mutex);
      cache.ptr[first] = ptr_state::Name{"a.example"};
      cache.geo[second] = found;
      cache.ptr[second] = ptr_state::Name{"b.example"};
      cache.changed(second);
      if (overflow)
        for (std::size_t i = 0; i < LookupCache::change_log_limit; ++i) cache.changed(second);
    }
    frames(3600ms, 3600ms);
    if (!app.selected) return std::nullopt;
    return app.monitor.connections[*app.selected].remote_ip;
  }

  test::LookupQueues queues;
  FakeGui gui;
  gui::Context ctx;
  App app;
  LogicServices services;
  const TimePoint t0 = TimePoint{} + 1000h;
  TimePoint now = t0;
  std::chrono::milliseconds refresh_cost{0};
  std::vector<test::FakeRow> rows;
  ProcessNames names;
  std::unordered_map<std::uint32_t, std::filesystem::path> paths;
  std::vector<Settings> saves;

  const GeoState found = [] {
    GeoInfo info;
    info.country = "Germany";
    return geo_state::Found{info};
  }();
};

// -- refresh

TEST_F(Logic, RefreshesOnceASecondWithTheTimeTakenBeforeTheRefresh) {
  program(100, "firefox", "/usr/bin/firefox");
  socket(100, IpAddr::v4(93, 184, 216, 34));
  refresh_cost = 300ms;  // must not push the next refresh back

  std::vector<int> refreshed_at;
  for (int k = 0; k < 35; ++k) {
    const auto before = app.monitor.poll_count;
    now = t0 + k * 100ms;
    const auto asked = Clock::now();
    frame();
    if (app.monitor.poll_count != before) refreshed_at.push_back(k);
    ASSERT_EQ(gui.wakes.size(), std::size_t(k + 1));
    EXPECT_GE(gui.wakes.back().when - asked, 1s);
  }
  EXPECT_EQ(refreshed_at, (std::vector<int>{0, 10, 20, 30}));
  EXPECT_EQ(app.last_poll, t0 + 3s);
  EXPECT_EQ(app.monitor.connections.size(), 1u);
}

TEST_F(Logic, PausedSkipsRefreshesButSavesMakesTexturesAndRepaints) {
  app.paused = true;
  app.settings.show_lan = true;
  add_icon("/usr/bin/firefox", IconImage{1, 1, {1, 2, 3, 4}});
  frames(0ms, 3000ms);

  EXPECT_EQ(app.monitor.poll_count, 0u);
  EXPECT_FALSE(app.last_poll);
  ASSERT_EQ(saves.size(), 1u);
  EXPECT_TRUE(saves[0].show_lan);
  EXPECT_EQ(gui.loaded.size(), 1u);
  EXPECT_EQ(app.textures.size(), 1u);
  EXPECT_EQ(gui.wakes.size(), 31u);
}

TEST_F(Logic, ResumingRefreshesOnceASecondHasPassedSinceTheLastRefresh) {
  frame();  // t0: the first frame refreshes at once
  app.paused = true;
  frames(100ms, 400ms);
  app.paused = false;
  frames(500ms, 900ms);
  EXPECT_EQ(app.monitor.poll_count, 1u);
  frames(1000ms, 1000ms);
  EXPECT_EQ(app.monitor.poll_count, 2u);

  app.paused = true;
  frames(1100ms, 5000ms);
  EXPECT_EQ(app.monitor.poll_count, 2u);
  app.paused = false;
  frames(5050ms, 5050ms);
  EXPECT_EQ(app.monitor.poll_count, 3u);
  EXPECT_EQ(app.last_poll, t0 + 5050ms);
}

// -- saving

TEST_F(Logic, SavesOncePerChangeNoticedInAFrame) {
  frame();
  EXPECT_TRUE(saves.empty());  // a run that changes nothing writes nothing

  // Two settings in one frame: one save with both.
  app.settings.show_closed = false;
  app.settings.lang = Lang::En;
  frame();
  frame();
  ASSERT_EQ(saves.size(), 1u);
  EXPECT_EQ(saves[0], app.settings);
  EXPECT_EQ(app.saved_settings, app.settings);

  // Changed and changed back before the next frame: nothing.
  app.settings.geo_online = false;
  app.settings.geo_online = true;
  frame();
  EXPECT_EQ(saves.size(), 1u);

  // Addresses compare byte for byte, so a change of letter case alone is saved.
  app.settings.recent_urls = {"example.org"};
  frame();
  app.settings.recent_urls = {"Example.org"};
  frame();
  ASSERT_EQ(saves.size(), 3u);
  EXPECT_EQ(saves[2].recent_urls, std::vector<std::string>{"Example.org"});
}

TEST_F(Logic, AnyDemonstrationValueNeverWrites) {
  for (const char* demo : {"", "detail", "check", "Check", "x"}) {
    SCOPED_TRACE(demo);
    app.demo = demo;
    app.saved_settings = Settings{};
    app.settings = Settings{};
    app.settings.show_lan = true;
    frame();
    frame();
    EXPECT_TRUE(saves.empty());
    EXPECT_EQ(app.saved_settings, Settings{});  // not renewed either
  }
}

// -- the "detail" demonstration

TEST_F(Logic, DetailWaitsForTheFourthRefresh) {
  app.demo = "detail";
  program(100, "firefox", "/usr/bin/firefox");
  const IpAddr ip = socket(100, IpAddr::v4(93, 184, 216, 34));
  lookup(ip, found, ptr_state::Name{"example.org"});

  frames(0ms, 2900ms);  // three refreshes
  EXPECT_EQ(app.monitor.poll_count, 3u);
  EXPECT_FALSE(app.selected);
  frames(3000ms, 3000ms);
  EXPECT_EQ(app.selected, index_of(ip));
}

TEST_F(Logic, DetailTakesTheFirstQualifyingRowAsTheTableShowsIt) {
  app.demo = "detail";
  app.filter = "wanted";
  const std::vector<std::string> wanted = {"wanted.example"};
  const PtrState named = ptr_state::Name{"host.example"};
  // Groups stand in the order of their names.
  program(10, "a-no-path", std::nullopt);  // hidden while demonstrating
  lookup(socket(10, IpAddr::v4(1, 1, 1, 1)), found, named, wanted);
  program(20, "b-collapsed", "/usr/bin/b");
  lookup(socket(20, IpAddr::v4(2, 2, 2, 2)), found, named, wanted);
  program(30, "c-filtered", "/usr/bin/c");
  lookup(socket(30, IpAddr::v4(3, 3, 3, 3)), found, named, {"other.example"});
  program(40, "d-home", "/Home/anna/bin/d");  // a home folder in any letter case
  lookup(socket(40, IpAddr::v4(4, 4, 4, 4)), found, named, wanted);
  program(50, "e-lan", "/usr/bin/e");
  lookup(socket(50, IpAddr::v4(192, 168, 1, 9)), found, named, wanted);  // show_lan is off
  program(60, "f-partly-known", "/usr/bin/f");
  lookup(socket(60, IpAddr::v4(6, 6, 6, 1)), found, ptr_state::NoName{}, wanted);
  lookup(socket(60, IpAddr::v4(6, 6, 6, 2)), geo_state::Pending{}, named, wanted);
  lookup(socket(60, IpAddr::v4(6, 6, 6, 3)), geo_state::Failed{"reserved range"}, named, wanted);
  lookup(socket(60, IpAddr::v4(6, 6, 6, 4)), geo_state::Local{}, named, wanted);
  program(70, "g-target", "/usr/bin/g");
  // An empty reverse name is a name too.
  const IpAddr target = socket(70, IpAddr::v4(7, 7, 7, 1));
  lookup(target, found, ptr_state::Name{""}, wanted);
  lookup(socket(70, IpAddr::v4(7, 7, 7, 2)), found, named, wanted);

  frames(0ms, 2000ms);
  app.collapsed.insert(app.monitor.pid_index.at(20));
  frames(2100ms, 3000ms);
  EXPECT_EQ(app.selected, index_of(target));
}

TEST_F(Logic, DetailTriesEveryFrameAndChoosesAgainAfterTheClose) {
  app.demo = "detail";
  program(100, "firefox", "/usr/bin/firefox");
  const IpAddr first = socket(100, IpAddr::v4(93, 184, 216, 34));
  const IpAddr second = socket(100, IpAddr::v4(140, 82, 112, 3));
  lookup(first, found, ptr_state::Pending{});
  lookup(second, geo_state::Pending{}, ptr_state::Name{"b.example"});
  frames(0ms, 3500ms);
  EXPECT_FALSE(app.selected);  // nothing qualifies yet

  lookup(second, found, ptr_state::Name{"b.example"});
  frames(3600ms, 3600ms);  // no refresh in this frame
  EXPECT_EQ(app.selected, index_of(second));

  // A choice stands while the panel is open; after the close the next frame chooses anew.
  lookup(first, found, ptr_state::Name{"a.example"});
  frames(3700ms, 3700ms);
  EXPECT_EQ(app.selected, index_of(second));
  app.selected.reset();
  frames(3800ms, 3800ms);
  EXPECT_EQ(app.selected, index_of(first));
}

TEST_F(Logic, DetailFollowsTheChangeLog) {
  EXPECT_EQ(detail_after_change(false), IpAddr::v4(140, 82, 112, 3));
}

TEST_F(Logic, DetailStartsAfreshWhenTheChangeLogOverflowed) {
  EXPECT_EQ(detail_after_change(true), IpAddr::v4(93, 184, 216, 34));
}

TEST_F(Logic, OnlyTheExactDetailValueChooses) {
  program(100, "firefox", "/usr/bin/firefox");
  lookup(socket(100, IpAddr::v4(93, 184, 216, 34)), found, ptr_state::Name{"a.example"});
  for (std::optional<std::string> demo :
       {std::optional<std::string>{}, std::optional<std::string>{"Detail"},
        std::optional<std::string>{"detail "}, std::optional<std::string>{""}}) {
    SCOPED_TRACE(demo.value_or("(none)"));
    app.demo = demo;
    app.monitor.poll_count = 10;
    frame();
    EXPECT_FALSE(app.selected);
  }
  app.demo = "detail";
  frame();
  EXPECT_EQ(app.selected, 0u);
}

// -- icons

TEST_F(Logic, EveryIconEntryIsHandledOnceUnderTheLock) {
  const std::filesystem::path firefox = "/usr/bin/firefox";
  const std::filesystem::path bad_name = std::string("/opt/caf\xff");
  add_icon(firefox, IconImage{2, 3, std::vector<std::uint8_t>(24, 7)});
  add_icon("/usr/bin/no-icon", std::nullopt);
  add_icon(bad_name, IconImage{1, 1, {1, 2, 3, 4}});
  add_icon("/usr/bin/empty", IconImage{0, 0, {}});
  frame();
  frame();

  ASSERT_EQ(gui.loaded.size(), 3u);  // the entry without image makes none
  std::unordered_map<std::string, FakeGui::Loaded> by_name;
  for (const auto& l : gui.loaded) {
    EXPECT_TRUE(l.under_lock) << l.name;
    by_name[l.name] = l;
  }
  ASSERT_TRUE(by_name.contains("/usr/bin/firefox"));
  EXPECT_EQ(by_name["/usr/bin/firefox"].width, 2);
  EXPECT_EQ(by_name["/usr/bin/firefox"].height, 3);
  EXPECT_EQ(by_name["/usr/bin/firefox"].bytes, 24u);
  EXPECT_TRUE(by_name.contains("/opt/caf\uFFFD"));

  ASSERT_EQ(app.textures.size(), 4u);
  EXPECT_TRUE(app.textures.at(firefox) && *app.textures.at(firefox));
  EXPECT_TRUE(app.textures.at(bad_name) && *app.textures.at(bad_name));
  EXPECT_FALSE(app.textures.at("/usr/bin/no-icon"));
  EXPECT_FALSE(app.textures.at("/usr/bin/empty"));  // refused: the placeholder stays
  for (const auto& w : gui.wakes) EXPECT_FALSE(w.under_lock);

  // A later icon is the only one made in its frame.
  add_icon("/usr/bin/later", IconImage{1, 1, {9, 9, 9, 9}});
  frame();
  ASSERT_EQ(gui.loaded.size(), 4u);
  EXPECT_EQ(gui.loaded.back().name, "/usr/bin/later");
}

}  // namespace
}  // namespace tarnwick
