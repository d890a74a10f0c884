#pragma once
// Internal: a socket address as the Winsock calls take it.
#include <winsock2.h>
#include <ws2tcpip.h>

#include "base/ip_addr.h"

namespace tarnwick::os {

struct NativeSocketAddr {
  sockaddr_storage storage{};
  int length = 0;

  int family() const { return storage.ss_family; }
  const sockaddr* get() const { return reinterpret_cast<const sockaddr*>(&storage); }
};

// A sockaddr_in for an IPv4 address, else a sockaddr_in6 with the flow label and scope.
NativeSocketAddr native_socket_addr(const SocketAddr& address);

}  // namespace tarnwick::os
