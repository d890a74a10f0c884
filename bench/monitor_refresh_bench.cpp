// One monitor refresh over synthetic tables: steady state (the same sockets as the last
// refresh) and churn (a tenth of the sockets belong to keys never seen before).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "lookup/lookup_cache.h"
#include "monitor/monitor.h"
#include "support/lookup_queues.h"
#include "support/tcp_rows.h"

namespace tarnwick {
namespace {

constexpr std::uint32_t process_count = 300;
constexpr std::uint32_t first_pid = 1000;

// Two sockets per key; every fifth socket comes from the IPv6 table.
struct Tables {
  std::vector<test::FakeRow> v4;
  std::vector<test::FakeRow> v6;
};

test::FakeRow socket_row(std::uint32_t key, std::uint32_t i) {
  const std::uint32_t pid = first_pid + key % process_count;
  const IpAddr ip =
      IpAddr::v4(20, std::uint8_t(key >> 16), std::uint8_t(key >> 8), std::uint8_t(key));
  return {
      5, {IpAddr::v4(10, 0, 0, 2), std::uint16_t(1024 + i % 60000), 0, 0}, {ip, 443, 0, 0}, pid};
}

void add_socket(Tables& t, std::uint32_t key, std::uint32_t i) {
  (i % 5 == 4 ? t.v6 : t.v4).push_back(socket_row(key, i));
}

ProcessNames synthetic_names() {
  ProcessNames names;
  for (std::uint32_t p = 0; p < process_count; ++p)
    names.emplace(first_pid + p, "prog" + std::to_string(p % 100) + ".exe");
  return names;
}

struct Fixture {
  TableBuffer v4, v6;
  ProcessNames names = synthetic_names();
  TimePoint now{};
  test::LookupQueues queues;
  Monitor monitor{TimePoint{}};

  void set(const Tables& t) {
    v4 = test::ipv4_table(t.v4);
    v6 = test::ipv6_table(t.v6);
  }
  MonitorPlatform platform() {
    return {
        .tcp_table = [this](std::uint32_t f) { return f == os::af_inet ? v4 : v6; },
        .process_names = [this] { return std::optional(names); },
        .process_image_path =
            [](std::uint32_t pid) {
              return std::optional(
                  std::filesystem::path("/usr/bin/prog" + std::to_string(pid % 100)));
            },
        .now = [this] { return now += std::chrono::seconds(1); },
    };
  }
  void drain() {
    test::drain(queues.ptr_rx);
    test::drain(queues.geo_rx);
    test::drain(queues.icon_rx);
  }
};

void BM_MonitorRefresh(benchmark::State& state) {
  const auto sockets = std::uint32_t(state.range(0));
  Fixture f;
  Tables t;
  for (std::uint32_t i = 0; i < sockets; ++i) add_socket(t, i / 2, i);
  f.set(t);
  const MonitorPlatform platform = f.platform();
  f.monitor.refresh(f.queues.lookups, platform);
  f.drain();
  for (auto _ : state) f.monitor.refresh(f.queues.lookups, platform);
  state.counters["connections"] = double(f.monitor.connections.size());
  state.SetItemsProcessed(state.iterations() * sockets);
}

// Closed connections pile up under churn; a fresh monitor (timing paused) whenever they
// outnumber half the sockets keeps the figure independent of the iteration count.
void BM_MonitorRefreshChurn(benchmark::State& state) {
  const auto sockets = std::uint32_t(state.range(0));
  const std::uint32_t fresh = sockets / 10;
  std::uint32_t next_key = sockets;  // keys of the fixed part stay below this
  auto tables = [&] {
    Tables t;
    for (std::uint32_t i = 0; i < sockets - fresh; ++i) add_socket(t, i / 2, i);
    for (std::uint32_t i = 0; i < fresh; ++i) add_socket(t, next_key++, i);
    return t;
  };
  auto f = std::make_unique<Fixture>();
  auto warm_up = [&] {
    f = std::make_unique<Fixture>();
    f->set(tables());
    f->monitor.refresh(f->queues.lookups, f->platform());
  };
  warm_up();
  for (auto _ : state) {
    state.PauseTiming();
    if (f->monitor.connections.size() > sockets) warm_up();
    f->drain();
    f->set(tables());
    const MonitorPlatform platform = f->platform();
    state.ResumeTiming();
    f->monitor.refresh(f->queues.lookups, platform);
  }
  state.SetItemsProcessed(state.iterations() * sockets);
}

BENCHMARK(BM_MonitorRefresh)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(50000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MonitorRefreshChurn)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tarnwick
