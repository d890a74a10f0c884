#pragma once
#include <cstdint>
#include <optional>

#include "base/ip_addr.h"

namespace tarnwick {

// True for an address of the local network or a special range rather than the internet.
bool is_local_ip(const IpAddr& ip) noexcept;
// The short name of a well-known remote port; the text is a constant.
const char* service_name(std::uint16_t port) noexcept;  // nullptr when the port has none

}  // namespace tarnwick
