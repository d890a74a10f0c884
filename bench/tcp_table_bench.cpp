#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <vector>

#include "net/tcp_table.h"
#include "support/loopback_sockets.h"

namespace tarnwick {
namespace {

std::size_t read_both_tables() {
  TableBuffer v4 = tcp_table(os::af_inet);
  TableBuffer v6 = tcp_table(os::af_inet6);
  benchmark::DoNotOptimize(v4.data());
  benchmark::DoNotOptimize(v6.data());
  return ipv4_row_count(v4) + ipv6_row_count(v6);
}

using Connections = std::vector<std::unique_ptr<test::LoopbackConnection>>;

Connections connect(const test::LoopbackListener& listener, int n) {
  Connections conns;
  for (int i = 0; i < n; ++i) conns.push_back(std::make_unique<test::LoopbackConnection>(listener));
  return conns;
}

// Both tables with owners as the monitor reads them every second, nothing new since the last read.
void BM_TcpTableRead(benchmark::State& state) {
  std::size_t rows = read_both_tables();
  for (auto _ : state) rows = read_both_tables();
  state.counters["rows"] = double(rows);
}
BENCHMARK(BM_TcpTableRead)->Unit(benchmark::kMillisecond);

// A read after this process has opened new connections, whose owner is not known yet.
void BM_TcpTableReadNewSockets(benchmark::State& state) {
  test::LoopbackListener listener(false);
  if (!listener.ok()) return state.SkipWithError("no loopback listener");
  std::size_t rows = read_both_tables();
  for (auto _ : state) {
    state.PauseTiming();
    Connections conns = connect(listener, int(state.range(0)));
    state.ResumeTiming();
    rows = read_both_tables();
    state.PauseTiming();
    conns.clear();
    read_both_tables();  // the closed ones leave the cache outside the timed part
    state.ResumeTiming();
  }
  state.counters["rows"] = double(rows);
}
BENCHMARK(BM_TcpTableReadNewSockets)->Arg(10)->Unit(benchmark::kMillisecond);

// A read after a process that has never held a socket has opened some: the owners' search has
// to go through the other processes first.
void BM_TcpTableReadNewProcess(benchmark::State& state) {
  test::LoopbackListener listener(false);
  if (!listener.ok()) return state.SkipWithError("no loopback listener");
  std::size_t rows = read_both_tables();
  for (auto _ : state) {
    state.PauseTiming();
    int ready[2], done[2];
    if (pipe(ready) != 0 || pipe(done) != 0) return state.SkipWithError("no pipe");
    pid_t child = fork();
    if (child == 0) {
      {
        Connections conns = connect(listener, int(state.range(0)));
        char c = 1;
        (void)!write(ready[1], &c, 1);
        (void)!read(done[0], &c, 1);
      }
      _exit(0);
    }
    char c;
    (void)!read(ready[0], &c, 1);
    state.ResumeTiming();
    rows = read_both_tables();
    state.PauseTiming();
    (void)!write(done[1], &c, 1);
    waitpid(child, nullptr, 0);
    for (int fd : {ready[0], ready[1], done[0], done[1]}) close(fd);
    read_both_tables();
    state.ResumeTiming();
  }
  state.counters["rows"] = double(rows);
}
BENCHMARK(BM_TcpTableReadNewProcess)->Arg(10)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tarnwick
