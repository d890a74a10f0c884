/*
 * Builds the sockaddr for an address inside zero-initialised storage large enough for either
 * family, with the length that belongs to the form chosen.
 */
#include "os/linux/socket_address.h"

#include <arpa/inet.h>

#include <cstring>

namespace tarnwick::os {

NativeSocketAddr native_socket_addr(const SocketAddr& address) {
  NativeSocketAddr out;
  if (address.ip.is_v4()) {
    auto* sin = reinterpret_cast<sockaddr_in*>(&out.storage);
    sin->sin_family = AF_INET;
    sin->sin_port = htons(address.port);
    // The address bytes go in unswapped, so they must already be in network order; port 443
    // (0x01BB) is stored as 01 BB.
    std::memcpy(&sin->sin_addr, address.ip.bytes.data(), 4);
    out.length = sizeof(sockaddr_in);
  } else {
    auto* sin6 = reinterpret_cast<sockaddr_in6*>(&out.storage);
    sin6->sin6_family = AF_INET6;
    sin6->sin6_port = htons(address.port);
    sin6->sin6_flowinfo = htonl(address.flowinfo);
    sin6->sin6_scope_id = address.scope_id;
    std::memcpy(&sin6->sin6_addr, address.ip.bytes.data(), 16);
    out.length = sizeof(sockaddr_in6);
  }
  return out;
}

}  // namespace tarnwick::os
