/*
 * Tests how App::create builds the record from its services, and what it starts along the way. The
 * fixture replaces settings, demo value, clock, worker start and check start with lambdas over its
 * own members, and a recording context notes textures, fonts, style and repaint requests. Up to
 * the last test the worker bodies are dropped and the starts merely counted, so no lookup runs.
 * The last test runs the bodies on real threads against a local DNS server and waits for their
 * results through the context's wake count.
 */
#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "app/app.h"
#include "app/app_services.h"
#include "build_config.h"
#include "gui/palette.h"
#include "gui/style.h"
#include "support/dns_server.h"
#include "support/scoped_env.h"

namespace tarnwick {
namespace {

// A drawing context that records what the record asks of it.
class RecordingContext : public gui::ContextServices {
 public:
  struct Texture {
    std::string name;
    int width = 0, height = 0;
    std::size_t bytes = 0;
  };
  void wake(Clock::time_point) override {
    {
      std::lock_guard lock(mutex_);
      ++wakes;
    }
    // Notified after the lock is released, so a woken waiter does not run straight into a held
    // mutex.
    woke_.notify_all();
  }
  // Waits through repaint requests until `done` holds; `done` runs without this lock.
  void wait_until(const std::function<bool()>& done) {
    for (;;) {
      int seen;
      {
        std::lock_guard lock(mutex_);
        // The count is read before done() runs. A wake that arrives between the check and the wait
        // then makes wakes differ from seen, and the wait returns at once instead of sleeping
        // through it.
        seen = wakes;
      }
      if (done()) return;
      std::unique_lock lock(mutex_);
      woke_.wait(lock, [&] { return wakes != seen; });
    }
  }
  void copy_text(std::string) override {}
  void open_url(std::string) override {}
  gui::TextureHandle load_texture(std::string_view name, int width, int height,
                                  std::span<const std::uint8_t> rgba) override {
    textures.push_back({std::string(name), width, height, rgba.size()});
    // The id is the size after the push, so the first texture gets 1.
    return gui::TextureHandle(textures.size(), width, height, {});
  }
  void set_fonts(const gui::FontDefinitions&) override { ++fonts; }
  void set_style(const gui::Style& s) override { style_ = s; }
  const gui::Style& style() const override { return style_; }

  int wakes = 0;
  std::vector<Texture> textures;
  int fonts = 0;

 private:
  gui::Style style_;
  std::mutex mutex_;
  std::condition_variable woke_;
};

// The lambdas capture the fixture and read its members when called, so a test can set demo, stored
// or refuse_worker after construction and still affect the next create().
class AppCreate : public ::testing::Test {
 protected:
  AppCreate() {
    stored.recent_urls = {"old.org"};
    stored.geo_online = false;
    // The system's fonts take a while to read; one test reads them.
    services.install_fonts = [this](const gui::Context&) { ++recording.fonts; };
    services.load_settings = [this] { return stored; };
    services.demo_value = [this] { return demo; };
    services.is_elevated = [] { return true; };
    services.local_time_seconds = [] { return 3723u; };
    services.now = [this] { return now; };
    services.start_worker = [this](std::function<void()>) {
      // refuse_worker is the zero-based index of the start that throws: with 3, three workers
      // start and the fourth fails. The default of -1 matches no count, so nothing is refused.
      if (workers == refuse_worker)
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
      ++workers;
    };
    services.check_starter = [this](CheckStart s) { checks.push_back(std::move(s)); };
  }
  ~AppCreate() override { ctx.detach(); }

  App create(std::optional<std::string> start) {
    auto built = App::create(ctx, std::move(start), services);
    // ADD_FAILURE does not stop the test; after a StartError the std::get below throws
    // std::bad_variant_access, which ends it with the message already logged.
    if (auto* e = std::get_if<StartError>(&built)) ADD_FAILURE() << e->message;
    return std::move(std::get<App>(built));
  }
  CheckState state(const App& app) {
    // Copies the state under its mutex, so the expectations compare a snapshot and hold no lock.
    std::lock_guard lock(app.check->mutex);
    return app.check->state;
  }

  RecordingContext recording;
  gui::Context ctx = gui::Context::with_services(&recording);
  Settings stored;
  std::optional<std::string> demo;
  TimePoint now = TimePoint(std::chrono::hours(100));
  AppServices services;
  int workers = 0;
  int refuse_worker = -1;
  std::vector<CheckStart> checks;
};

TEST_F(AppCreate, PlainStart) {
  // Puts the default font installer back in place of the counting one, so the single count
  // expected below has to come through set_fonts.
  services.install_fonts = AppServices().install_fonts;
  App app = create(std::nullopt);
  EXPECT_EQ(workers, 7);  // DNS-cache reader, four reverse-name workers, location, icons
  EXPECT_TRUE(checks.empty());
  EXPECT_EQ(app.page, Page::Connections);
  EXPECT_EQ(app.settings, stored);
  EXPECT_EQ(app.saved_settings, stored);
  EXPECT_EQ(app.demo, std::nullopt);
  EXPECT_TRUE(app.elevated);
  EXPECT_EQ(app.clock_base, now);
  EXPECT_EQ(app.clock_base_seconds, 3723u);
  EXPECT_EQ(app.monitor.started, now);
  EXPECT_EQ(app.monitor.poll_count, 0u);
  EXPECT_TRUE(app.check_input.empty());
  EXPECT_FALSE(app.selected);
  EXPECT_FALSE(app.last_poll);
  EXPECT_EQ(state(app), CheckState{});
  ASSERT_TRUE(app.lookups.cache);
  ASSERT_TRUE(app.lookups.geo_online);
  EXPECT_FALSE(app.lookups.geo_online->load());

  EXPECT_EQ(recording.fonts, 1);
  EXPECT_EQ(recording.style().visuals.panel_fill, palette::bar_fill);
  ASSERT_EQ(recording.textures.size(), 1u);
  EXPECT_EQ(recording.textures[0].name, "logo");
  EXPECT_EQ(recording.textures[0].width, 256);
  EXPECT_EQ(recording.textures[0].height, 256);
  // Four bytes for each pixel of the 256 by 256 logo: 262144 bytes.
  EXPECT_EQ(recording.textures[0].bytes, 256u * 256 * 4);
  ASSERT_TRUE(app.logo);
  EXPECT_EQ(app.logo->size(), (gui::Vec2{256, 256}));
}

TEST_F(AppCreate, DemoCheckThenStartAddress) {
  demo = "check";
  App app = create(" example.org ");
  // Both checks start, the demonstration first. The later one owns the shared state, so its query
  // is the one left there.
  ASSERT_EQ(checks.size(), 2u);
  EXPECT_EQ(checks[0].query, build::demo_address);
  EXPECT_EQ(checks[1].query, "example.org");
  EXPECT_EQ(state(app).query, "example.org");
  EXPECT_EQ(app.check_input, " example.org ");
  EXPECT_EQ(app.page, Page::Check);
  // The demonstration leaves the list in use without "old.org", so just the start address is in
  // it; saved_settings still holds the list as loaded.
  EXPECT_EQ(app.settings.recent_urls, std::vector<std::string>{"example.org"});
  EXPECT_EQ(app.saved_settings.recent_urls, std::vector<std::string>{"old.org"});
  EXPECT_EQ(app.demo, "check");
}

TEST_F(AppCreate, DemoCheckAlone) {
  demo = "check";
  App app = create(std::nullopt);
  ASSERT_EQ(checks.size(), 1u);
  EXPECT_EQ(checks[0].query, build::demo_address);
  EXPECT_EQ(app.page, Page::Check);
  EXPECT_TRUE(app.settings.recent_urls.empty());
}

TEST_F(AppCreate, OtherDemoValuesStartNoDemonstrationCheck) {
  // The demo value has to match "check" exactly: another letter case, an empty text and another
  // word start no demonstration and leave "old.org" in the list.
  for (std::string value : {"Check", "", "detail"}) {
    SCOPED_TRACE(value);
    checks.clear();
    demo = value;
    App app = create("example.org");
    ASSERT_EQ(checks.size(), 1u);
    EXPECT_EQ(checks[0].query, "example.org");
    EXPECT_EQ(app.demo, value);
    EXPECT_EQ(app.settings.recent_urls, (std::vector<std::string>{"example.org", "old.org"}));
  }
}

TEST_F(AppCreate, BlankStartAddressStartsNothing) {
  App app = create("  ");
  EXPECT_TRUE(checks.empty());
  EXPECT_EQ(app.page, Page::Connections);
  EXPECT_EQ(app.check_input, "  ");
}

TEST_F(AppCreate, RefusedWorkerEndsStartUp) {
  // The first, a middle and the last of the seven starts. Even when six workers are already
  // running, the refusal has to end in an error and no check may begin.
  for (int refused : {0, 3, 6}) {
    workers = 0;
    refuse_worker = refused;
    auto built = App::create(ctx, "example.org", services);
    auto* error = std::get_if<StartError>(&built);
    ASSERT_TRUE(error) << refused;
    EXPECT_FALSE(error->message.empty());
    EXPECT_TRUE(checks.empty());
  }
}

// Counts the worker threads that have ended.
struct WorkerThreads {
  std::mutex mutex;
  std::condition_variable changed;
  int started = 0;
  int ended = 0;

  // The starter and every thread hold their own reference to the counters, since the threads are
  // detached and one of them can outlive the test.
  static std::function<void(std::function<void()>)> starter(std::shared_ptr<WorkerThreads> t) {
    return [t](std::function<void()> body) {
      {
        std::lock_guard lock(t->mutex);
        ++t->started;
      }
      std::thread([t, body = std::move(body)] {
        body();
        std::lock_guard lock(t->mutex);
        ++t->ended;
        // The count changes under the mutex that the waiting test holds while it looks, so the
        // last end cannot slip past its wait.
        t->changed.notify_all();
      }).detach();
    };
  }
};

TEST_F(AppCreate, WorkersServeTheQueuesAndEndWithTheRecord) {
  TARNWICK_NEED_DNSMASQ();
  std::string why;
  // A reverse name is asked with the octets in opposite order, so this record answers for
  // 127.0.0.1.
  auto server = test::DnsServer::start({"--ptr-record=1.0.0.127.in-addr.arpa,loop.test"}, why);
  ASSERT_TRUE(server) << why;
  test::ScopedEnv dns("TARNWICK_DNS_SERVER", server->v4_address());

  auto threads = std::make_shared<WorkerThreads>();
  services.start_worker = WorkerThreads::starter(threads);
  std::optional<App> app = create(std::nullopt);
  ASSERT_EQ(threads->started, 7);

  const IpAddr loopback = IpAddr::v4(127, 0, 0, 1);
  const std::filesystem::path missing = "/nonexistent/tarnwick-test-program";
  app->lookups.request(loopback);
  app->lookups.icon_tx.send(missing);
  // A reference of its own keeps the cache usable for the lambda apart from the record.
  auto cache = app->lookups.cache;
  auto done = [&] {
    std::lock_guard lock(cache->mutex);
    // Waits for the name and the icon, which arrive from different workers in either order. An
    // icon that could not be read also gets an entry, an empty one, so contains() is the sign that
    // the worker has finished with the path.
    auto ptr = cache->ptr.find(loopback);
    return ptr != cache->ptr.end() && !std::holds_alternative<ptr_state::Pending>(ptr->second) &&
           cache->icons.contains(missing);
  };
  recording.wait_until(done);
  {
    std::lock_guard lock(cache->mutex);
    EXPECT_EQ(cache->ptr.at(loopback), PtrState(ptr_state::Name{"loop.test"}));
    EXPECT_EQ(cache->icons.at(missing), std::nullopt);
    EXPECT_TRUE(std::holds_alternative<geo_state::Local>(cache->geo.at(loopback)));
  }

  // Dropping the record closes the three queues: all but the DNS-cache reader end.
  app.reset();
  std::unique_lock lock(threads->mutex);
  threads->changed.wait(lock, [&] { return threads->ended == 6; });
  EXPECT_EQ(threads->ended, 6);
}

}  // namespace
}  // namespace tarnwick
