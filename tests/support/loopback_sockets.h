#pragma once
// Real TCP sockets on a loopback address, for tests and benchmarks of the TCP tables.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cstdint>

#include "base/ip_addr.h"
#include "os/linux/socket_address.h"

namespace tarnwick::test {

namespace loopback_detail {

// 127.0.0.1 or ::1 with the port.
inline os::NativeSocketAddr loopback(bool v6, std::uint16_t port) {
  std::array<std::uint8_t, 16> one{};
  one[15] = 1;
  return os::native_socket_addr({v6 ? IpAddr::v6(one) : IpAddr::v4(127, 0, 0, 1), port});
}

inline std::uint16_t local_port(int fd) {
  sockaddr_storage ss{};
  socklen_t len = sizeof ss;
  if (getsockname(fd, reinterpret_cast<sockaddr*>(&ss), &len) != 0) return 0;
  return ss.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6&>(ss).sin6_port)
                                  : ntohs(reinterpret_cast<sockaddr_in&>(ss).sin_port);
}

// Closes with a reset, so that no TIME_WAIT entry stays behind in the kernel's table.
inline void close_now(int fd) {
  if (fd < 0) return;
  linger l{1, 0};
  setsockopt(fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
  close(fd);
}

}  // namespace loopback_detail

// A listening socket on 127.0.0.1 or ::1 with a port the kernel picks.
class LoopbackListener {
 public:
  explicit LoopbackListener(bool v6) : v6_(v6) {
    fd_ = socket(v6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const os::NativeSocketAddr address = loopback_detail::loopback(v6, 0);
    if (fd_ < 0 || bind(fd_, address.get(), address.length) != 0 || listen(fd_, 4096) != 0) {
      loopback_detail::close_now(fd_);
      fd_ = -1;
    }
    port_ = fd_ < 0 ? 0 : loopback_detail::local_port(fd_);
  }
  ~LoopbackListener() { loopback_detail::close_now(fd_); }
  LoopbackListener(const LoopbackListener&) = delete;
  LoopbackListener& operator=(const LoopbackListener&) = delete;

  bool ok() const { return fd_ >= 0; }
  bool v6() const { return v6_; }
  int fd() const { return fd_; }
  std::uint16_t port() const { return port_; }

 private:
  bool v6_;
  int fd_ = -1;
  std::uint16_t port_ = 0;
};

// One established connection to a listener: the client's socket and the accepted one.
class LoopbackConnection {
 public:
  explicit LoopbackConnection(const LoopbackListener& listener) {
    if (!listener.ok()) return;
    client_ = socket(listener.v6() ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const os::NativeSocketAddr address = loopback_detail::loopback(listener.v6(), listener.port());
    if (client_ < 0 || connect(client_, address.get(), address.length) != 0) return;
    server_ = accept4(listener.fd(), nullptr, nullptr, SOCK_CLOEXEC);
    client_port_ = loopback_detail::local_port(client_);
  }
  ~LoopbackConnection() {
    loopback_detail::close_now(client_);
    loopback_detail::close_now(server_);
  }
  LoopbackConnection(const LoopbackConnection&) = delete;
  LoopbackConnection& operator=(const LoopbackConnection&) = delete;

  bool ok() const { return client_ >= 0 && server_ >= 0 && client_port_ != 0; }
  std::uint16_t client_port() const { return client_port_; }

 private:
  int client_ = -1;
  int server_ = -1;
  std::uint16_t client_port_ = 0;
};

}  // namespace tarnwick::test
