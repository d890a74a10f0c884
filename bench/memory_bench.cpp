// What a connection costs in memory: the monitor's records after a refresh over 50,000
// connections, and the lookup cache once every address has DNS-cache names, a reverse name and
// a location, in bytes of heap per connection (the allocator's own count of bytes in use).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <array>
#include <filesystem>
#include <optional>
#include <string>

#include "lookup/lookup_cache.h"
#include "monitor/monitor.h"
#include "support/lookup_queues.h"
#include "support/tcp_rows.h"

namespace tarnwick {
namespace {

std::size_t heap_in_use() {
  const struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
}

constexpr std::uint32_t process_count = 300;

// One socket per connection, as a browser's to many servers; every fifth on IPv6.
void tables(std::size_t connections, TableBuffer& v4, TableBuffer& v6) {
  std::vector<test::FakeRow> rows4, rows6;
  for (std::uint32_t i = 0; i < connections; ++i) {
    const std::uint32_t pid = 1000 + i % process_count;
    const SocketAddr local{IpAddr::v4(10, 0, 0, 2), std::uint16_t(1024 + i % 60000), 0, 0};
    if (i % 5 == 4) {
      std::array<std::uint8_t, 16> b{0x20, 0x01, 0x0d, 0xb8};
      b[12] = std::uint8_t(i >> 24), b[13] = std::uint8_t(i >> 16);
      b[14] = std::uint8_t(i >> 8), b[15] = std::uint8_t(i);
      rows6.push_back({5, local, {IpAddr::v6(b), 443, 0, 0}, pid});
    } else {
      rows4.push_back(
          {5,
           local,
           {IpAddr::v4(20, std::uint8_t(i >> 16), std::uint8_t(i >> 8), std::uint8_t(i)), 443, 0,
            0},
           pid});
    }
  }
  v4 = test::ipv4_table(rows4);
  v6 = test::ipv6_table(rows6);
}

// Names and a location as a busy desktop's lookups bring them.
void fill_cache(LookupCache& cache, const Monitor& monitor) {
  std::size_t i = 0;
  for (const Connection& c : monitor.connections) {
    const std::string n = std::to_string(i++);
    cache.dns[c.remote_ip] = {"edge-" + n + ".example.net"};
    cache.ptr[c.remote_ip] = ptr_state::Name{"server-" + n + ".fra16.cdn.example.com"};
    GeoInfo g{"Germany",
              "DE",
              "Hesse",
              "Frankfurt am Main",
              "Deutsche Telekom AG",
              "Deutsche Telekom AG",
              "AS3320 Deutsche Telekom AG",
              50.11,
              8.68,
              false};
    cache.geo[c.remote_ip] = geo_state::Found{std::move(g)};
  }
}

void BM_MemoryPerConnection(benchmark::State& state) {
  const auto connections = std::size_t(state.range(0));
  TableBuffer v4, v6;
  tables(connections, v4, v6);
  std::size_t monitor_bytes = 0, cache_bytes = 0;
  for (auto _ : state) {
    test::LookupQueues queues;
    ProcessNames names;
    for (std::uint32_t p = 0; p < process_count; ++p)
      names.emplace(1000 + p, "prog" + std::to_string(p) + ".exe");
    const MonitorPlatform platform{
        .tcp_table = [&](std::uint32_t f) { return f == os::af_inet ? v4 : v6; },
        .process_names = [&] { return std::optional(names); },
        .process_image_path =
            [](std::uint32_t pid) {
              return std::optional(std::filesystem::path("/usr/lib/prog" + std::to_string(pid) +
                                                         "/bin/prog" + std::to_string(pid)));
            },
        .now = [] { return std::chrono::steady_clock::now(); },
    };
    const std::shared_ptr<LookupCache> shared = queues.lookups.cache;
    LookupCache& cache = *shared;

    const std::size_t start = heap_in_use();
    auto monitor = std::make_unique<Monitor>();
    // The requests' queue entries are the workers' and go when they take them; the entries
    // they make in the cache are counted with it.
    queues.lookups.cache = nullptr;
    monitor->refresh(queues.lookups, platform);
    monitor->refresh(queues.lookups, platform);
    const std::size_t after_monitor = heap_in_use();
    queues.lookups.cache = shared;
    for (const Connection& c : monitor->connections) queues.lookups.request(c.remote_ip);
    fill_cache(cache, *monitor);
    test::drain(queues.ptr_rx);
    test::drain(queues.geo_rx);
    test::drain(queues.icon_rx);
    const std::size_t after_cache = heap_in_use();
    monitor_bytes = after_monitor - start;
    cache_bytes = after_cache - after_monitor;
    state.counters["connections"] = double(monitor->connections.size());
  }
  const double n = double(connections);
  state.counters["monitor_B_per_conn"] = double(monitor_bytes) / n;
  state.counters["cache_B_per_conn"] = double(cache_bytes) / n;
  state.counters["total_B_per_conn"] = double(monitor_bytes + cache_bytes) / n;
}
BENCHMARK(BM_MemoryPerConnection)->Arg(50000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tarnwick
