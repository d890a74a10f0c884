#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "os/tcp.h"

namespace tarnwick {

// A table buffer: unsigned 32-bit words, the first one the row count.
using TableBuffer = std::vector<std::uint32_t>;

// The raw table call, with the contract of os::get_extended_tcp_table.
using GetTcpTableFn =
    std::function<std::uint32_t(void* table, std::uint32_t* size, bool order, std::uint32_t family,
                                std::uint32_t table_class, std::uint32_t reserved)>;

// Reads one TCP table (os::af_inet or os::af_inet6) with owner pids; never fails: a table
// that cannot be read is the single word 0.
TableBuffer tcp_table(std::uint32_t family, const GetTcpTableFn& call = os::get_extended_tcp_table);

// One row of either table, fields as the table holds them (ports in network byte order in
// the low 16 bits, addresses as bytes in memory order).
struct TcpRow {
  std::uint32_t state = 0;
  std::uint8_t local_addr[16] = {};  // IPv4 rows use the first four bytes
  std::uint32_t local_port = 0;
  std::uint8_t remote_addr[16] = {};
  std::uint32_t remote_port = 0;
  std::uint32_t pid = 0;
};

// Rows of a buffer, clamped to what the buffer holds.
std::size_t ipv4_row_count(const TableBuffer& buf);
std::size_t ipv6_row_count(const TableBuffer& buf);
TcpRow ipv4_row(const TableBuffer& buf, std::size_t i);
TcpRow ipv6_row(const TableBuffer& buf, std::size_t i);

// The port number of a port field (network byte order in the low 16 bits).
inline std::uint16_t port_of(std::uint32_t field) {
  return std::uint16_t(((field & 0xff) << 8) | ((field >> 8) & 0xff));
}

}  // namespace tarnwick
