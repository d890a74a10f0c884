#pragma once
// Internal: a socket address as the socket calls take it.
#include <netinet/in.h>
#include <sys/socket.h>

#include "base/ip_addr.h"

namespace tarnwick::os {

struct NativeSocketAddr {
  sockaddr_storage storage{};
  socklen_t length = 0;

  int family() const { return storage.ss_family; }
  const sockaddr* get() const { return reinterpret_cast<const sockaddr*>(&storage); }
  const sockaddr_in& v4() const { return reinterpret_cast<const sockaddr_in&>(storage); }
  const sockaddr_in6& v6() const { return reinterpret_cast<const sockaddr_in6&>(storage); }
};

// A sockaddr_in for an IPv4 address, else a sockaddr_in6 with the flow label and scope.
NativeSocketAddr native_socket_addr(const SocketAddr& address);

}  // namespace tarnwick::os
