#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tarnwick {

// An IPv4 or IPv6 address. For IPv4 only the first four bytes are used; the rest stay 0,
// so that the defaulted comparison and the hash see one form per address.
struct IpAddr {
  enum class Family : std::uint8_t { V4, V6 };

  Family family = Family::V4;
  std::array<std::uint8_t, 16> bytes{};

  static IpAddr v4(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d) {
    IpAddr ip;
    ip.bytes[0] = a;
    ip.bytes[1] = b;
    ip.bytes[2] = c;
    ip.bytes[3] = d;
    return ip;
  }
  static IpAddr v4(const std::array<std::uint8_t, 4>& octets) {
    return v4(octets[0], octets[1], octets[2], octets[3]);
  }
  static IpAddr v6(const std::array<std::uint8_t, 16>& octets) {
    IpAddr ip;
    ip.family = Family::V6;
    ip.bytes = octets;
    return ip;
  }

  bool is_v4() const { return family == Family::V4; }
  bool is_v6() const { return family == Family::V6; }
  // True for ::ffff:a.b.c.d.
  bool is_v4_mapped() const;
  // The IPv4 address of an IPv4-mapped IPv6 address; every other address unchanged.
  IpAddr to_canonical() const;

  friend bool operator==(const IpAddr&, const IpAddr&) = default;
};

// IPv4 dotted decimal; IPv6 after RFC 5952 (IPv4-mapped as ::ffff:a.b.c.d).
std::string to_string(const IpAddr& ip);

// Exactly four decimal parts 0..255, at most three digits, no leading zero in a longer part.
std::optional<IpAddr> parse_ipv4(std::string_view text);
// RFC 4291 section 2.2 text, with an optional trailing dotted IPv4; no zone, no brackets.
std::optional<IpAddr> parse_ipv6(std::string_view text);
// IPv4 when the text holds no ':', IPv6 otherwise.
std::optional<IpAddr> parse_ip(std::string_view text);

struct SocketAddr {
  IpAddr ip;
  std::uint16_t port = 0;
  std::uint32_t flowinfo = 0;  // IPv6 only
  std::uint32_t scope_id = 0;  // IPv6 only

  friend bool operator==(const SocketAddr&, const SocketAddr&) = default;
};

std::size_t hash_value(const IpAddr& ip) noexcept;
std::size_t hash_value(const SocketAddr& addr) noexcept;

// Mixes a further value into a running hash.
inline std::size_t hash_combine(std::size_t seed, std::size_t value) noexcept {
  return seed ^ (value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

}  // namespace tarnwick

template <>
struct std::hash<tarnwick::IpAddr> {
  std::size_t operator()(const tarnwick::IpAddr& ip) const noexcept { return hash_value(ip); }
};
template <>
struct std::hash<tarnwick::SocketAddr> {
  std::size_t operator()(const tarnwick::SocketAddr& a) const noexcept { return hash_value(a); }
};
