#pragma once
// A made-up monitor and lookup cache under the connection table, drawn by the headless
// harness in English.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/ui/check_page.h"
#include "app/ui/connection_table.h"
#include "app/ui/detail_panel.h"
#include "base/ui_language.h"
#include "gui/headless.h"
#include "gui/palette.h"
#include "gui/panels.h"

namespace tarnwick::test {

class TableFixture : public ::testing::Test {
 protected:
  TableFixture() {
    set_ui_language(UiLanguage::En);
    app.lookups.cache = std::make_shared<LookupCache>();
    app.monitor.poll_count = 5;
    app.check_starter = [this](CheckStart start) { checks.push_back(start.query); };
  }
  ~TableFixture() override { set_ui_language(old_language); }

  std::size_t add_process(std::string name, std::uint32_t pid,
                          std::optional<std::filesystem::path> path = "/usr/bin/prog",
                          bool alive = true) {
    app.monitor.processes.push_back({std::move(name), std::move(path), pid, alive});
    return app.monitor.processes.size() - 1;
  }

  // An open connection has one socket per state; a closed one was last seen `age` ago.
  std::size_t add_conn(std::size_t process, IpAddr ip, std::uint16_t port,
                       std::vector<TcpState> states = {TcpState::Established},
                       std::chrono::seconds age = std::chrono::seconds(0)) {
    Connection c;
    c.process = process;
    c.remote_ip = ip;
    c.remote_port = port;
    c.first_seen = now - std::chrono::hours(1);
    c.last_seen = now - age;
    std::uint16_t local_port = 40000;
    for (TcpState s : states) c.sockets.push_back({SocketAddr{local_ip, local_port++}, s});
    app.monitor.connections.push_back(std::move(c));
    app.monitor.conn_index[{process, ip, port}] = app.monitor.connections.size() - 1;
    return app.monitor.connections.size() - 1;
  }
  std::size_t add_closed(std::size_t process, IpAddr ip, std::uint16_t port,
                         std::chrono::seconds age) {
    return add_conn(process, ip, port, {}, age);
  }

  void set_names(IpAddr ip, std::vector<std::string> dns, PtrState ptr = ptr_state::NoName{}) {
    std::lock_guard lock(app.lookups.cache->mutex);
    if (!dns.empty()) app.lookups.cache->dns[ip] = std::move(dns);
    app.lookups.cache->ptr[ip] = std::move(ptr);
    ++app.lookups.cache->version;
  }
  void set_geo(IpAddr ip, GeoState state) {
    std::lock_guard lock(app.lookups.cache->mutex);
    app.lookups.cache->geo[ip] = std::move(state);
    ++app.lookups.cache->version;
  }

  // The page alone fills the window (the table with the detail panel, or the check page),
  // unless the test looks at the whole window.
  void draw(gui::Root& root) {
    if (whole_window) {
      app.ui(root);
      return;
    }
    if (app.page == Page::Check) {
      root.central_panel(gui::Frame{}, [&](gui::Ui& ui) { check_page(app, ui); });
      return;
    }
    detail_side_panel(app, root);
    root.central_panel(gui::Frame{}.with_fill(palette::white),
                       [&](gui::Ui& ui) { connection_table(app, ui); });
  }
  void frame() {
    harness.step([&](gui::Root& root) { draw(root); });
  }
  void run() {
    harness.run([&](gui::Root& root) { draw(root); });
  }

  // The centre of the drawn text that contains `part`; fails the test when there is none.
  gui::Vec2 centre_of(std::string_view part) {
    auto item = harness.find_text(part);
    EXPECT_TRUE(item.has_value()) << "no text \"" << part << "\"";
    return item ? item->rect.center() : gui::Vec2{};
  }
  // The first drawn text that contains `part`; fails the test when there is none.
  gui::DrawnItem text(std::string_view part) {
    auto item = harness.find_text(part);
    if (!item) {
      ADD_FAILURE() << "no text \"" << part << "\"";
      return {};
    }
    return *item;
  }
  bool shows(std::string_view part) const { return harness.find_text(part).has_value(); }

  const UiLanguage old_language = ui_language();
  const TimePoint now = std::chrono::steady_clock::now();
  const IpAddr local_ip = IpAddr::v4(10, 0, 0, 2);
  App app;
  bool whole_window = false;
  std::vector<std::string> checks;  // queries of the checks started
  gui::HeadlessHarness harness;
};

}  // namespace tarnwick::test
