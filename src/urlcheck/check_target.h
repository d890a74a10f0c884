#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/ip_addr.h"

namespace tarnwick {

// The parsed input of one address check.
struct CheckTarget {
  std::string host;                   // as typed, without scheme, user, path, brackets, port
  std::string ascii;                  // the name asked in DNS, or the address's canonical text
  std::optional<std::string> scheme;  // lower-cased; empty when the input began with "://"
  std::optional<std::uint16_t> port;
  std::optional<IpAddr> ip;  // IPv4-mapped literals are kept as IPv4

  friend bool operator==(const CheckTarget&, const CheckTarget&) = default;
};

// A URL, a host name with or without port, or an IP literal; nothing when the text names
// no usable host.
std::optional<CheckTarget> parse_check_target(std::string_view input);

}  // namespace tarnwick
