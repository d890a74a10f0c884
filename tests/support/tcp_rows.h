#pragma once
// Builds TCP table buffers in the row layout of the system's owner-pid tables, so the
// refresh can be fed made-up rows. Header-only: the benchmarks use it too.
#include <cstdint>
#include <cstring>
#include <vector>

#include "base/ip_addr.h"
#include "net/tcp_table.h"

namespace tarnwick::test {

struct FakeRow {
  std::uint32_t state = 5;  // ESTABLISHED in the table's numbering
  SocketAddr local;
  SocketAddr remote;
  std::uint32_t pid = 0;
};

// The port field: the port in network byte order in the low 16 bits.
inline std::uint32_t port_field(std::uint16_t port) {
  return std::uint32_t(((port & 0xff) << 8) | (port >> 8));
}

// The word whose bytes in memory order are the given ones.
inline std::uint32_t word_of(const std::uint8_t* bytes) {
  std::uint32_t w;
  std::memcpy(&w, bytes, 4);
  return w;
}

inline TableBuffer ipv4_table(const std::vector<FakeRow>& rows) {
  TableBuffer buf{std::uint32_t(rows.size())};
  buf.reserve(1 + rows.size() * 6);
  for (const FakeRow& r : rows) {
    buf.insert(buf.end(), {r.state, word_of(r.local.ip.bytes.data()), port_field(r.local.port),
                           word_of(r.remote.ip.bytes.data()), port_field(r.remote.port), r.pid});
  }
  return buf;
}

// IPv4 addresses are written in their mapped form ::ffff:a.b.c.d; the scope ids are filled
// with a value the reader must ignore.
inline TableBuffer ipv6_table(const std::vector<FakeRow>& rows, std::uint32_t scope_id = 7) {
  auto addr_words = [](TableBuffer& buf, const IpAddr& ip) {
    IpAddr v6 = ip;
    if (ip.is_v4()) {
      v6 = IpAddr::v6({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff, ip.bytes[0], ip.bytes[1],
                       ip.bytes[2], ip.bytes[3]});
    }
    for (int i = 0; i < 16; i += 4) buf.push_back(word_of(v6.bytes.data() + i));
  };
  TableBuffer buf{std::uint32_t(rows.size())};
  buf.reserve(1 + rows.size() * 14);
  for (const FakeRow& r : rows) {
    addr_words(buf, r.local.ip);
    buf.insert(buf.end(), {scope_id, port_field(r.local.port)});
    addr_words(buf, r.remote.ip);
    buf.insert(buf.end(), {scope_id, port_field(r.remote.port), r.state, r.pid});
  }
  return buf;
}

}  // namespace tarnwick::test
