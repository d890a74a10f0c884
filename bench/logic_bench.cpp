// One frame of the per-frame logic hook with a busy machine's connections and no refresh
// due: what every mouse movement and worker repaint costs before the UI is drawn.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <memory>
#include <string>

#include "app/app.h"
#include "app/logic_services.h"
#include "gui/headless.h"

namespace tarnwick {
namespace {

using namespace std::chrono_literals;

// Programs of a desktop, each with its icon already a texture; every location found but no
// reverse name known, so the "detail" demonstration finds nothing and tries every frame.
void fill(App& app, std::size_t connections, TimePoint t0) {
  static constexpr std::array<const char*, 8> programs = {"chrome",  "firefox", "teams",   "code",
                                                          "spotify", "slack",   "discord", "steam"};
  app.lookups.cache = std::make_shared<LookupCache>();
  LookupCache& cache = *app.lookups.cache;

  const std::size_t process_count = connections / 40 + 1;
  for (std::size_t p = 0; p < process_count; ++p) {
    const std::string name = programs[p % programs.size()];
    const std::filesystem::path path = "/opt/" + name + std::to_string(p % 50) + "/" + name;
    app.monitor.processes.push_back({name, path, std::uint32_t(1000 + p), true});
    cache.icons.emplace(path, IconImage{16, 16, std::vector<std::uint8_t>(16 * 16 * 4, 200)});
  }
  GeoInfo where;
  where.country = "Germany";
  where.country_code = "DE";
  for (std::size_t i = 0; i < connections; ++i) {
    Connection c;
    c.process = (i * 7919) % process_count;
    const auto n = std::uint32_t(i) * 2654435761u;
    c.remote_ip = IpAddr::v4(std::uint8_t(13 + n % 180), std::uint8_t(n >> 8),
                             std::uint8_t(n >> 16), std::uint8_t(1 + (n >> 24) % 250));
    c.remote_port = 443;
    c.first_seen = t0;
    c.last_seen = t0 + 600s;
    c.sockets.push_back({SocketAddr{IpAddr::v4(10, 0, 0, 2), 50000}, TcpState::Established});
    cache.geo[c.remote_ip] = geo_state::Found{where};
    cache.ptr[c.remote_ip] = ptr_state::NoName{};
    app.monitor.conn_index[{c.process, c.remote_ip, c.remote_port}] = i;
    app.monitor.connections.push_back(std::move(c));
  }
  app.monitor.poll_count = 100;
}

void BM_Logic(benchmark::State& state, std::size_t connections, std::optional<std::string> demo,
              bool changes) {
  gui::HeadlessHarness harness;
  const gui::Context ctx = harness.context();
  const TimePoint t0 = std::chrono::steady_clock::now();
  App app;
  fill(app, connections, t0);
  app.demo = std::move(demo);
  app.last_poll = t0 + 600s;

  LogicServices services;
  services.platform.now = [&] { return t0 + 600s + 500ms; };  // the last refresh was 0.5 s ago
  services.save_settings = [](const Settings&) {};
  app.logic(ctx, services);  // the icons become textures once

  std::size_t next = 0;
  for (auto _ : state) {
    if (changes) {
      // 1,000 reverse names arrive between two frames, none of them a name.
      LookupCache& cache = *app.lookups.cache;
      std::lock_guard lock(cache.mutex);
      for (int k = 0; k < 1000; ++k, next = (next + 7919) % connections)
        cache.changed(app.monitor.connections[next].remote_ip);
    }
    app.logic(ctx, services);
    benchmark::DoNotOptimize(app.selected);
  }
  state.counters["textures"] = double(app.textures.size());
}

const bool registered = [] {
  benchmark::RegisterBenchmark("BM_Logic/50000", BM_Logic, 50000, std::nullopt, false)
      ->Unit(benchmark::kMicrosecond);
  // The demonstration tries every frame; with lookups arriving, or the cache unchanged.
  benchmark::RegisterBenchmark("BM_Logic/50000/detail_none_qualifies", BM_Logic, 50000,
                               std::optional<std::string>("detail"), true)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_Logic/50000/detail_none_qualifies/unchanged", BM_Logic, 50000,
                               std::optional<std::string>("detail"), false)
      ->Unit(benchmark::kMillisecond);
  return true;
}();

}  // namespace
}  // namespace tarnwick
