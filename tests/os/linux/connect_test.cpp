#include "os/connect.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <optional>

namespace tarnwick::os {
namespace {

using namespace std::chrono_literals;

// A TCP socket bound to a free loopback port; listening only when asked to.
class LoopbackSocket {
 public:
  LoopbackSocket(bool ipv6, std::optional<int> backlog) : ipv6_(ipv6) {
    fd_ = ::socket(ipv6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) return;
    sockaddr_storage storage{};
    socklen_t length;
    if (ipv6) {
      auto* sin6 = reinterpret_cast<sockaddr_in6*>(&storage);
      sin6->sin6_family = AF_INET6;
      sin6->sin6_addr = in6addr_loopback;
      length = sizeof *sin6;
    } else {
      auto* sin = reinterpret_cast<sockaddr_in*>(&storage);
      sin->sin_family = AF_INET;
      sin->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      length = sizeof *sin;
    }
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&storage), length) != 0 ||
        (backlog && ::listen(fd_, *backlog) != 0) ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&storage), &length) != 0) {
      ::close(fd_);
      fd_ = -1;
      return;
    }
    port_ = ntohs(ipv6 ? reinterpret_cast<sockaddr_in6*>(&storage)->sin6_port
                       : reinterpret_cast<sockaddr_in*>(&storage)->sin_port);
  }
  ~LoopbackSocket() {
    if (fd_ >= 0) ::close(fd_);
  }
  LoopbackSocket(const LoopbackSocket&) = delete;
  LoopbackSocket& operator=(const LoopbackSocket&) = delete;

  bool ok() const { return fd_ >= 0; }
  SocketAddr address() const {
    std::array<std::uint8_t, 16> v6{};
    v6[15] = 1;
    return {ipv6_ ? IpAddr::v6(v6) : IpAddr::v4(127, 0, 0, 1), port_};
  }

 private:
  bool ipv6_;
  int fd_ = -1;
  std::uint16_t port_ = 0;
};

TEST(TcpConnect, ReachesAListener) {
  for (bool ipv6 : {false, true}) {
    SCOPED_TRACE(ipv6 ? "IPv6" : "IPv4");
    LoopbackSocket listener(ipv6, 8);
    if (!listener.ok()) {
      EXPECT_TRUE(ipv6) << "no IPv4 loopback listener";
      continue;  // a machine without IPv6
    }
    ConnectResult r = tcp_connect(listener.address(), 4s);
    EXPECT_EQ(r.status, ConnectStatus::connected) << r.message;
  }
}

TEST(TcpConnect, PortWithoutListenerRefuses) {
  // Bound but not listening: the port stays ours, and the kernel answers with a reset.
  LoopbackSocket bound(false, std::nullopt);
  ASSERT_TRUE(bound.ok());
  EXPECT_EQ(tcp_connect(bound.address(), 4s).status, ConnectStatus::refused);
}

TEST(TcpConnect, FullBacklogTimesOut) {
  // With a backlog of 0 the queue takes one connection; later handshakes are dropped
  // unanswered, so the connect waits until its limit.
  LoopbackSocket listener(false, 0);
  ASSERT_TRUE(listener.ok());
  ConnectResult r;
  for (int i = 0; i < 8 && r.status != ConnectStatus::timed_out; ++i)
    r = tcp_connect(listener.address(), 50ms);
  EXPECT_EQ(r.status, ConnectStatus::timed_out);
}

TEST(TcpConnect, OtherErrorsCarryTheSystemText) {
  // A link-local address without a scope is refused by the kernel before anything is sent.
  std::array<std::uint8_t, 16> link_local{0xfe, 0x80};
  link_local[15] = 1;
  ConnectResult r = tcp_connect({IpAddr::v6(link_local), 443}, 4s);
  EXPECT_EQ(r.status, ConnectStatus::failed);
  EXPECT_NE(r.error, 0);
  EXPECT_EQ(r.message, std::strerror(r.error));
}

}  // namespace
}  // namespace tarnwick::os
