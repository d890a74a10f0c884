#include <gtest/gtest.h>
#include <httplib.h>

#include <memory>
#include <thread>

#include "check_fakes.h"

namespace tarnwick {
namespace {

using namespace std::chrono_literals;

// A probe with the real connect and clock; everything else is made up.
struct RealProbe {
  test::FakeNet net;
  test::CheckFixture f;
  CheckCalls calls = net.calls();

  explicit RealProbe(std::chrono::milliseconds limit) {
    CheckCalls real;
    calls.connect = real.connect;
    calls.now = real.now;
    calls.connect_timeout = limit;
  }
  std::variant<std::uint32_t, std::string> probe(int port) {
    const IpAddr loopback = IpAddr::v4(127, 0, 0, 1);
    f.restart("q");
    f.state->state.entries.push_back(
        {loopback, std::nullopt, ptr_state::Pending{}, std::nullopt, geo_state::Local{}});
    check_probe_thread(loopback, std::uint16_t(port), f.state, f.gui, "q", calls);
    auto probe = f.copy().entries.at(0).probe;
    EXPECT_TRUE(probe);
    EXPECT_EQ(probe->port, port);
    return probe->result;
  }
};

// The server keeps its socket until it has run; closing it means running it briefly.
void close_server(httplib::Server& server) {
  std::thread loop([&] { server.listen_after_bind(); });
  while (!server.is_running()) std::this_thread::yield();
  server.stop();
  loop.join();
}

TEST(CheckProbeThread, LoopbackListenerThenClosedPort) {
  RealProbe p(4s);
  httplib::Server server;
  const int port = server.bind_to_any_port("127.0.0.1");
  ASSERT_GT(port, 0);

  auto reached = p.probe(port);
  ASSERT_TRUE(std::holds_alternative<std::uint32_t>(reached));
  EXPECT_GE(std::get<std::uint32_t>(reached), 1u);

  close_server(server);
  EXPECT_EQ(p.probe(port), (std::variant<std::uint32_t, std::string>("refused")));
}

TEST(CheckProbeThread, ListenerWithFullBacklogTimesOut) {
  // Nobody accepts: once the small backlog is full, further handshakes go unanswered.
  RealProbe p(50ms);
  httplib::Server server;
  const int port = server.bind_to_any_port("127.0.0.1");
  ASSERT_GT(port, 0);
  std::variant<std::uint32_t, std::string> result;
  for (int i = 0; i < 16 && result != decltype(result)("timeout"); ++i) result = p.probe(port);
  EXPECT_EQ(result, decltype(result)("timeout"));
  close_server(server);
}

}  // namespace
}  // namespace tarnwick
