// One frame of the window's two hooks over a busy machine's worth of connections, drawn headless.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include <sys/resource.h>

#include "app/app.h"
#include "gui/headless.h"

namespace tarnwick {
namespace {

// The process's peak resident memory so far.
long peak_resident_kib() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// Programs with many connections each; most names and locations known, a fifth closed.
void fill(App& app, std::size_t connections) {
  static constexpr std::array<const char*, 6> programs = {"firefox-esr", "thunderbird", "syncthing",
                                                          "python3",     "ssh",         "code"};
  app.lookups.cache = std::make_shared<LookupCache>();
  LookupCache& cache = *app.lookups.cache;
  const TimePoint now = std::chrono::steady_clock::now();
  const std::size_t process_count = connections / 50 + 1;
  for (std::size_t p = 0; p < process_count; ++p) {
    const std::string name = programs[p % programs.size()];
    app.monitor.processes.push_back({name, "/usr/bin/" + name, std::uint32_t(2000 + p), true});
  }
  for (std::size_t i = 0; i < connections; ++i) {
    Connection c;
    c.process = i % process_count;
    c.remote_ip =
        IpAddr::v4(198, std::uint8_t(18 + i / 65536), std::uint8_t(i / 256), std::uint8_t(i % 256));
    c.remote_port = i % 3 == 0 ? 443 : std::uint16_t(1024 + i % 50000);
    c.first_seen = now - std::chrono::minutes(10);
    c.last_seen = i % 5 == 0 ? now - std::chrono::seconds(i % 600) : now;
    if (i % 5 != 0)
      c.sockets.push_back({SocketAddr{IpAddr::v4(10, 0, 2, 15), 40000}, TcpState::Established});
    if (i % 2 == 0) cache.dns[c.remote_ip] = {"node-" + std::to_string(i) + ".example.net"};
    cache.ptr[c.remote_ip] = ptr_state::Name{"host-" + std::to_string(i) + ".example.org"};
    GeoInfo g;
    g.country = "Germany";
    g.country_code = "DE";
    g.city = "Frankfurt am Main";
    g.isp = "Example Carrier GmbH";
    cache.geo[c.remote_ip] = geo_state::Found{g};
    app.monitor.conn_index[{c.process, c.remote_ip, c.remote_port}] = i;
    app.monitor.connections.push_back(std::move(c));
  }
  app.monitor.poll_count = 100;
}

// One frame of both hooks; with `selected`, the detail panel of that connection beside the table.
void ui_frame(benchmark::State& state, std::size_t connections,
              std::optional<std::size_t> selected) {
  gui::HeadlessHarness harness;
  App app;
  fill(app, connections);
  app.selected = selected;
  // The last refresh lies ahead, so that none falls due while the benchmark runs.
  app.last_poll = std::chrono::steady_clock::now() + std::chrono::hours(1);
  const auto frame = [&](gui::Root& root) {
    app.logic(root.ctx());
    app.ui(root);
  };
  harness.step(frame);  // fonts are baked in the first frame
  harness.step(frame);
  for (auto _ : state) harness.step(frame);
  if (app.monitor.poll_count != 100) state.SkipWithError("a refresh ran");
  if (app.selected != selected) state.SkipWithError("the selection changed");
}

// The whole window: top bar, status bar with its counts over every connection, the detail
// panel of an open, named and located connection, and the table.
void BM_UiFrame(benchmark::State& state) {
  ui_frame(state, static_cast<std::size_t>(state.range(0)), 2);
}
BENCHMARK(BM_UiFrame)->Arg(10000)->Arg(50000)->Unit(benchmark::kMicrosecond);

// The same frame with an open connection selected whose DNS-cache name, reverse name and
// location are known, so that the detail panel fills every card.
void BM_UiFrameDetail(benchmark::State& state) {
  ui_frame(state, 10000, 2);
}
const bool detail_registered = [] {
  benchmark::RegisterBenchmark("BM_UiFrame/10000/detail", BM_UiFrameDetail)
      ->Unit(benchmark::kMicrosecond);
  return true;
}();

// A geolocation service on the path can send texts of megabytes: every text of every
// location 9 MB long, with the detail panel open on one of them. The frame's cost must follow
// what the window can show, not the length of the texts.
void BM_UiFrameHugeGeoTexts(benchmark::State& state) {
  gui::HeadlessHarness harness;
  App app;
  fill(app, 12);  // a screenful of rows
  const std::string huge(9 << 20, 'W');
  for (auto& [ip, geo] : app.lookups.cache->geo) {
    GeoInfo g;
    g.country = g.country_code = g.region = g.city = g.isp = g.org = g.as = huge;
    geo = geo_state::Found{g};
  }
  app.selected = 1;
  app.last_poll = std::chrono::steady_clock::now() + std::chrono::hours(1);
  const auto frame = [&](gui::Root& root) {
    app.logic(root.ctx());
    app.ui(root);
  };
  const long before = peak_resident_kib();
  harness.step(frame);
  harness.step(frame);
  for (auto _ : state) harness.step(frame);
  state.counters["peak_growth_MiB"] = double(peak_resident_kib() - before) / 1024;
  if (app.monitor.poll_count != 100) state.SkipWithError("a refresh ran");
}
BENCHMARK(BM_UiFrameHugeGeoTexts)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tarnwick
