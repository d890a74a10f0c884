/*
 * Opens real TCP sockets on the loopback addresses so that tests can connect to them or look for
 * them in system tables. A bound socket takes a port chosen by the system and reads it back, and a
 * connection is then built from a listening one. Constructors do not throw on a socket error but
 * leave the object not ok, so a test asks ok() before it uses the ports. Destructors close
 * whatever was opened.
 */
#pragma once
// Winsock sockets on the loopback addresses, for the Windows tests of the platform layer.
#include <winsock2.h>
#include <ws2tcpip.h>

#include <array>
#include <cstdint>
#include <optional>

#include "base/ip_addr.h"
#include "os/windows/socket_address.h"

namespace tarnwick::test {

inline bool winsock_started() {
  // A function-local static runs WSAStartup once, however many sockets are made; later calls
  // return the stored result.
  static const bool started = [] {
    WSADATA data;
    return WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }();
  return started;
}

// 127.0.0.1 or ::1 with the port.
inline SocketAddr loopback_address(bool v6, std::uint16_t port) {
  std::array<std::uint8_t, 16> one{};
  one[15] = 1;
  return {v6 ? IpAddr::v6(one) : IpAddr::v4(127, 0, 0, 1), port};
}

inline std::uint16_t local_port(SOCKET s) {
  sockaddr_storage ss{};
  int length = sizeof ss;
  // 0 stands for failure here, since a bound socket has a port other than 0.
  if (getsockname(s, reinterpret_cast<sockaddr*>(&ss), &length) != 0) return 0;
  return ntohs(ss.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6&>(ss).sin6_port
                                        : reinterpret_cast<sockaddr_in&>(ss).sin_port);
}

// A TCP socket bound to a free port of 127.0.0.1 or ::1, listening when given a backlog.
class LoopbackSocket {
 public:
  LoopbackSocket(bool v6, std::optional<int> backlog) : v6_(v6) {
    if (!winsock_started()) return;
    s_ = socket(v6 ? AF_INET6 : AF_INET, SOCK_STREAM, IPPROTO_TCP);
    // Port 0 lets the system pick a free port, which local_port() reads back after the bind.
    const os::NativeSocketAddr address = os::native_socket_addr(loopback_address(v6, 0));
    // The order matters: bind needs a valid socket and listen a bound one. The test is for the
    // presence of a backlog, so a backlog of 0 still listens, while nullopt leaves the socket
    // bound only.
    if (s_ == INVALID_SOCKET || bind(s_, address.get(), address.length) != 0 ||
        (backlog && listen(s_, *backlog) != 0)) {
      close();
      return;
    }
    port_ = local_port(s_);
  }
  ~LoopbackSocket() { close(); }
  LoopbackSocket(const LoopbackSocket&) = delete;
  LoopbackSocket& operator=(const LoopbackSocket&) = delete;

  bool ok() const { return s_ != INVALID_SOCKET && port_ != 0; }
  bool v6() const { return v6_; }
  SOCKET socket_handle() const { return s_; }
  std::uint16_t port() const { return port_; }
  SocketAddr address() const { return loopback_address(v6_, port_); }

 private:
  void close() {
    if (s_ != INVALID_SOCKET) closesocket(s_);
    // Keeps the destructor from closing the handle a second time and makes ok() false.
    s_ = INVALID_SOCKET;
  }
  bool v6_;
  SOCKET s_ = INVALID_SOCKET;
  std::uint16_t port_ = 0;
};

// One established connection to a listener: the client's socket and the accepted one. The
// client sends one byte, which the accepted side reads.
class LoopbackConnection {
 public:
  explicit LoopbackConnection(const LoopbackSocket& listener) {
    if (!listener.ok()) return;
    client_ = socket(listener.v6() ? AF_INET6 : AF_INET, SOCK_STREAM, IPPROTO_TCP);
    const os::NativeSocketAddr address =
        os::native_socket_addr(loopback_address(listener.v6(), listener.port()));
    if (client_ == INVALID_SOCKET || connect(client_, address.get(), address.length) != 0) return;
    // The system completes the handshake from the backlog, so connect can return before accept
    // runs and one thread can do both.
    server_ = accept(listener.socket_handle(), nullptr, nullptr);
    char byte = 'x';
    if (server_ == INVALID_SOCKET || send(client_, &byte, 1, 0) != 1 ||
        recv(server_, &byte, 1, 0) != 1)
      return;
    // Set last, so a port other than 0 proves that connecting, accepting and the byte exchange all
    // worked; ok() relies on this.
    client_port_ = local_port(client_);
  }
  ~LoopbackConnection() {
    if (client_ != INVALID_SOCKET) closesocket(client_);
    if (server_ != INVALID_SOCKET) closesocket(server_);
  }
  LoopbackConnection(const LoopbackConnection&) = delete;
  LoopbackConnection& operator=(const LoopbackConnection&) = delete;

  bool ok() const { return client_port_ != 0; }
  std::uint16_t client_port() const { return client_port_; }

 private:
  SOCKET client_ = INVALID_SOCKET;
  SOCKET server_ = INVALID_SOCKET;
  std::uint16_t client_port_ = 0;
};

}  // namespace tarnwick::test
