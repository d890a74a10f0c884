// The connection table's row model over a busy machine's worth of connections.
#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <mutex>
#include <random>
#include <string>

#include "app/app.h"

namespace tarnwick {
namespace {

// Connections spread over programs of a desktop, with most lookups answered.
App make_app(std::size_t connections) {
  static constexpr std::array<const char*, 12> programs = {
      "chrome.exe", "msedge.exe",  "firefox.exe", "Teams.exe",   "OneDrive.exe", "svchost.exe",
      "Code.exe",   "Spotify.exe", "slack.exe",   "Discord.exe", "outlook.exe",  "steam.exe"};
  // 443 fills four of the eight slots, so a uniform draw picks it about half the time.
  static constexpr std::array<std::uint16_t, 8> ports = {443, 443, 443, 443, 80, 5228, 3389, 8443};
  static constexpr std::array<const char*, 5> countries[] = {
      {"Germany", "DE", "Hesse", "Frankfurt am Main", "Deutsche Telekom AG"},
      {"United States", "US", "California", "San Jose", "Google LLC"},
      {"Netherlands", "NL", "North Holland", "Amsterdam", "Amazon.com, Inc."},
      {"Ireland", "IE", "Leinster", "Dublin", "Microsoft Corporation"},
  };

  App app;
  app.lookups.cache = std::make_shared<LookupCache>();
  LookupCache& cache = *app.lookups.cache;
  // The fixed seed makes every run draw the same processes, ports and open or closed states.
  // Adding or reordering rng() calls below changes the data and makes timings incomparable with
  // earlier ones.
  std::mt19937 rng(42);
  const TimePoint t0 = std::chrono::steady_clock::now();

  // About 40 connections per process: 10,000 give 250 processes. Below 480 connections the floor
  // of 12 applies, so that every program name still appears.
  const std::size_t process_count = std::max<std::size_t>(connections / 40, programs.size());
  for (std::size_t p = 0; p < process_count; ++p) {
    std::string name = programs[p % programs.size()];
    std::string path = "C:\\Program Files\\Vendor " + std::to_string(p % 7) + "\\" + name;
    app.monitor.processes.push_back({name, path, std::uint32_t(1000 + 4 * p), true});
  }

  for (std::size_t i = 0; i < connections; ++i) {
    Connection c;
    c.process = rng() % process_count;
    const std::uint32_t n = std::uint32_t(i) * 2654435761u;
    c.remote_ip = IpAddr::v4(std::uint8_t(13 + n % 180), std::uint8_t(n >> 8),
                             std::uint8_t(n >> 16), std::uint8_t(1 + (n >> 24) % 250));
    c.remote_port = ports[rng() % ports.size()];
    // Created in index order by refreshes over ten minutes; a quarter closed since.
    c.first_seen = t0 + std::chrono::milliseconds(600000 * i / connections);
    const bool open = rng() % 4 != 0;
    c.last_seen =
        open ? t0 + std::chrono::seconds(600) : c.first_seen + std::chrono::seconds(rng() % 60);
    // A closed connection keeps an empty socket list, but its local address is recorded below
    // either way.
    if (open)
      c.sockets.push_back({SocketAddr{IpAddr::v4(192, 168, 1, 20), 50000}, TcpState::Established});
    c.local_addrs.insert(SocketAddr{IpAddr::v4(192, 168, 1, 20), std::uint16_t(50000 + i % 10000)});

    // Odd indexes get no DNS entry at all, whereas the reverse name and the location below always
    // get one, even if it only says that nothing is known.
    if (i % 2 == 0) cache.dns[c.remote_ip] = {"edge-" + std::to_string(i) + ".example.net"};
    if (i % 3 != 0)
      cache.ptr[c.remote_ip] = ptr_state::Name{"host-" + std::to_string(i) + ".cdn.example.com"};
    else
      cache.ptr[c.remote_ip] = ptr_state::NoName{};
    if (i % 10 != 0) {
      const auto& k = countries[i % 4];
      // The operator text serves three fields: twice by itself and once behind an AS number, which
      // is 1001 for index 1.
      GeoInfo g{
          k[0], k[1], k[2], k[3], k[4], k[4], "AS" + std::to_string(1000 + i % 900) + " " + k[4],
          50.1, 8.6,  true};
      cache.geo[c.remote_ip] = geo_state::Found{std::move(g)};
    } else {
      cache.geo[c.remote_ip] = geo_state::Pending{};
    }
    // Must come before the move below, which empties c. The value i is the position that push_back
    // is about to fill.
    app.monitor.conn_index[{c.process, c.remote_ip, c.remote_port}] = i;
    app.monitor.connections.push_back(std::move(c));
  }
  return app;
}

// How the lookup cache changes between two frames.
enum class Changes {
  none,
  // 1,000 addresses changed, as while reverse names and locations keep arriving.
  logged,
  // More than the change log reaches back: every search text is made again.
  overflow,
};

void BM_BuildRows(benchmark::State& state, std::size_t connections, const char* filter,
                  Changes changes) {
  App app = make_app(connections);
  app.filter = filter;
  LookupCache& cache = *app.lookups.cache;
  std::size_t rows = 0, next = 0;
  // An untimed first build fills the search memo, so the loop measures later frames rather than
  // the first one.
  app.build_rows();
  for (auto _ : state) {
    if (changes != Changes::none) {
      // The lock ends with this block, before build_rows() reads the cache under the same mutex.
      // The changes themselves count towards the measured time.
      std::lock_guard lock(cache.mutex);
      if (changes == Changes::logged) {
        // 7919 shares no factor with 10,000 or 50,000, so the walk (0, 7919, 5838, ...) reaches
        // every connection before repeating one. Because next outlives the iteration, each frame
        // changes a different thousand.
        for (int k = 0; k < 1000; ++k, next = (next + 7919) % connections)
          cache.changed(app.monitor.connections[next].remote_ip);
      } else {
        // The <= makes one call more than the limit; the modulo wraps around when the log is
        // longer than the connection list.
        for (std::size_t k = 0; k <= LookupCache::change_log_limit; ++k)
          cache.changed(app.monitor.connections[k % connections].remote_ip);
      }
    }
    auto built = app.build_rows();
    rows = built.size();
    benchmark::DoNotOptimize(built.data());
  }
  state.counters["rows"] = double(rows);
}

// Reference: only the three cache reads that a filtered row costs at least.
void BM_BuildRowsCacheReads(benchmark::State& state, std::size_t connections) {
  App app = make_app(connections);
  LookupCache& cache = *app.lookups.cache;
  for (auto _ : state) {
    std::size_t found = 0;
    for (const Connection& c : app.monitor.connections) {
      // Taken anew for each connection, so the figure includes one lock and unlock per row.
      std::lock_guard lock(cache.mutex);
      found += cache.dns.count(c.remote_ip) + cache.ptr.count(c.remote_ip) +
               cache.geo.count(c.remote_ip);
    }
    benchmark::DoNotOptimize(found);
  }
}

// The initializer runs for its side effect before main(), so the benchmarks are registered by the
// time the library looks for them.
const bool registered = [] {
  for (const char* filter : {"", "443", "chrome 443"}) {
    std::string suffix = *filter ? std::string("/\"") + filter + "\"" : "/no_filter";
    for (std::size_t n : {10000, 50000}) {
      const std::string name = "BM_BuildRows/" + std::to_string(n) + suffix;
      // The benchmark runs long after this loop has ended; filter may be kept as a bare pointer
      // because it points to a string literal.
      benchmark::RegisterBenchmark(name.c_str(), BM_BuildRows, n, filter, Changes::none)
          ->Unit(benchmark::kMillisecond);
      // An empty filter gets only the unchanged case, since the other two are about remaking
      // search texts.
      if (!*filter) continue;
      benchmark::RegisterBenchmark((name + "/new_version").c_str(), BM_BuildRows, n, filter,
                                   Changes::logged)
          ->Unit(benchmark::kMillisecond);
      benchmark::RegisterBenchmark((name + "/log_overflow").c_str(), BM_BuildRows, n, filter,
                                   Changes::overflow)
          ->Unit(benchmark::kMillisecond);
    }
  }
  for (std::size_t n : {10000, 50000})
    benchmark::RegisterBenchmark(("BM_BuildRowsCacheReads/" + std::to_string(n)).c_str(),
                                 BM_BuildRowsCacheReads, n)
        ->Unit(benchmark::kMillisecond);
  return true;
}();

}  // namespace
}  // namespace tarnwick
