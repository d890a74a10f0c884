#pragma once
#include <chrono>
#include <cstdint>
#include <string>

#include "base/ip_addr.h"

namespace tarnwick::os {

enum class ConnectStatus : std::uint8_t { connected, timed_out, refused, failed };

struct ConnectResult {
  ConnectStatus status = ConnectStatus::failed;
  std::int32_t error = 0;  // failed: the system's error code
  std::string message;     // failed: the system's text for `error`, worded as the system gives it
};

// Opens a TCP connection to `to` (for IPv6 with its flow information and scope), waiting at
// most `timeout`, and closes it again at once without sending anything. Blocks.
ConnectResult tcp_connect(const SocketAddr& to, std::chrono::milliseconds timeout);

}  // namespace tarnwick::os
