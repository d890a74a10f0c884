#include "os/connect.h"

#include <gtest/gtest.h>

#include "os/windows/loopback.h"
#include "os/windows/wine.h"

namespace tarnwick::os {
namespace {

using namespace std::chrono_literals;

TEST(TcpConnect, ReachesAListener) {
  for (bool v6 : {false, true}) {
    SCOPED_TRACE(v6 ? "IPv6" : "IPv4");
    test::LoopbackSocket listener(v6, 8);
    ASSERT_TRUE(listener.ok());
    ConnectResult r = tcp_connect(listener.address(), 4s);
    EXPECT_EQ(r.status, ConnectStatus::connected) << r.message;
  }
}

TEST(TcpConnect, PortWithoutListenerRefuses) {
  test::LoopbackSocket bound(false, std::nullopt);
  ASSERT_TRUE(bound.ok());
  EXPECT_EQ(tcp_connect(bound.address(), 4s).status, ConnectStatus::refused);
}

TEST(TcpConnect, FullBacklogTimesOutUnderWine) {
  // Wine's sockets are Linux sockets: a full backlog drops the handshake unanswered. Windows
  // answers it with a reset instead, so there the time-out needs an unreachable address.
  if (!test::under_wine()) GTEST_SKIP() << "Windows refuses connections to a full backlog";
  test::LoopbackSocket listener(false, 0);
  ASSERT_TRUE(listener.ok());
  ConnectResult r;
  for (int i = 0; i < 8 && r.status != ConnectStatus::timed_out; ++i)
    r = tcp_connect(listener.address(), 50ms);
  EXPECT_EQ(r.status, ConnectStatus::timed_out);
}

TEST(TcpConnect, OtherErrorsCarryTheSystemText) {
  // Wine's message table lacks the text of most Winsock errors, but it has the one for an
  // invalid argument, which its Linux sockets give for a link-local address without a scope.
  // Windows has a text for every error; it takes no connection to the broadcast address.
  std::array<std::uint8_t, 16> link_local{0xfe, 0x80};
  link_local[15] = 1;
  const SocketAddr to = test::under_wine() ? SocketAddr{IpAddr::v6(link_local), 443}
                                           : SocketAddr{IpAddr::v4(255, 255, 255, 255), 443};
  ConnectResult r = tcp_connect(to, 4s);
  ASSERT_EQ(r.status, ConnectStatus::failed);
  EXPECT_NE(r.error, 0);
  EXPECT_FALSE(r.message.empty()) << r.error;
  if (test::under_wine()) {
    EXPECT_EQ(r.error, WSAEINVAL);
  }
}

}  // namespace
}  // namespace tarnwick::os
