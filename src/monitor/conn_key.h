/*
 * Reads each address as two 64-bit words, so that hashing takes a few multiplications and
 * comparing takes two word tests. Both socket addresses and connection keys build their hash on
 * mix_hash and their equality on same_ip. Each pair has to cover the same fields, because equal
 * keys must hash alike.
 */
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <unordered_set>

#include "base/ip_addr.h"

namespace tarnwick {

// Hashing and comparing addresses inline: the refresh does both for every socket.
struct AddrWords {
  std::uint64_t lo, hi;
  explicit AddrWords(const IpAddr& ip) {
    // Copying avoids alignment and aliasing trouble. The words depend on the machine's byte order,
    // so hashes are meaningful only within the process.
    std::memcpy(&lo, ip.bytes.data(), 8);
    std::memcpy(&hi, ip.bytes.data() + 8, 8);
  }
};

inline std::size_t mix_hash(const IpAddr& ip, std::uint64_t extra) noexcept {
  const AddrWords w(ip);
  std::uint64_t h = (w.lo * 0x9e3779b97f4a7c15ULL) ^ (w.hi * 0xc2b2ae3d27d4eb4fULL) ^
                    ((extra + std::uint64_t(ip.family)) * 0x165667b19e3779f9ULL);
  // Folding high bits down matters because ConnIndex picks the slot by the low bits and tags it
  // with the high half.
  h ^= h >> 29;
  h *= 0xbf58476d1ce4e5b9ULL;
  return std::size_t(h ^ (h >> 32));
}

// All 16 bytes count for IPv4 too, so equal addresses must agree in their unused bytes.
inline bool same_ip(const IpAddr& a, const IpAddr& b) noexcept {
  const AddrWords x(a), y(b);
  return a.family == b.family && x.lo == y.lo && x.hi == y.hi;
}

struct SocketAddrHash {
  std::size_t operator()(const SocketAddr& a) const noexcept {
    // The shifted flow info and scope overlap; a resulting collision only costs an extra
    // comparison.
    return mix_hash(a.ip, (std::uint64_t(a.port) << 48) ^ (std::uint64_t(a.flowinfo) << 16) ^
                              (std::uint64_t(a.scope_id) << 24));
  }
};
struct SocketAddrEq {
  bool operator()(const SocketAddr& a, const SocketAddr& b) const noexcept {
    return a.port == b.port && same_ip(a.ip, b.ip) && a.flowinfo == b.flowinfo &&
           a.scope_id == b.scope_id;
  }
};

using SocketAddrSet = std::unordered_set<SocketAddr, SocketAddrHash, SocketAddrEq>;

// The identity of a connection: the program instance, not the program name.
struct ConnKey {
  // An index into Monitor::processes, not a process id.
  std::size_t process = 0;
  IpAddr remote_ip;
  std::uint16_t remote_port = 0;
  friend bool operator==(const ConnKey& a, const ConnKey& b) noexcept {
    return a.process == b.process && a.remote_port == b.remote_port &&
           same_ip(a.remote_ip, b.remote_ip);
  }
};

struct ConnKeyHash {
  std::size_t operator()(const ConnKey& key) const noexcept {
    // The port fills the low 16 bits below the process: process 3 with port 443 gives 197051.
    return mix_hash(key.remote_ip, (std::uint64_t(key.process) << 16) ^ key.remote_port);
  }
};

}  // namespace tarnwick
