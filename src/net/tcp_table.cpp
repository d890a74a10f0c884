/*
 * Fetches a TCP table into a buffer of 32-bit words, enlarging it as needed, and decodes single
 * rows from it. The first word is the row count and the rows follow directly. Callers must stay
 * below the count for the matching family, because the row readers check no bounds.
 */
#include "net/tcp_table.h"

#include <cstring>
#include <new>

namespace tarnwick {

namespace {

constexpr std::uint32_t first_size = 16384;
constexpr std::uint32_t growth = 4096;
constexpr int max_calls = 5;
constexpr std::size_t ipv4_row_words = 6;
constexpr std::size_t ipv6_row_bytes = 56;

// A lone zero word reads as a table without rows, so failures need no separate handling.
TableBuffer empty_table() {
  return TableBuffer(1, 0);
}

}  // namespace

TableBuffer tcp_table(std::uint32_t family, const GetTcpTableFn& call) {
  std::uint32_t size = first_size;
  try {
    TableBuffer buf(size / 4 + 1, 0);
    for (int calls = 1;; ++calls) {
      std::uint32_t result = call(buf.data(), &size, false, family, os::tcp_table_owner_pid_all, 0);
      if (result == 0) return buf;
      if (result != os::error_insufficient_buffer || calls == max_calls) return empty_table();
      // The failed call leaves the size it needed; the extra allows for connections opened before
      // the next call.
      size += growth;
      // Frees the old buffer before the larger one is allocated.
      buf = TableBuffer();
      // Rounds up to whole words plus one spare: 20482 bytes take 5122 words.
      buf.assign(std::size_t(size / 4) + (size % 4 != 0) + 1, 0);
    }
  } catch (const std::bad_alloc&) {
    return empty_table();
  }
}

std::size_t ipv4_row_count(const TableBuffer& buf) {
  if (buf.empty()) return 0;
  // The stated count is capped by what fits, 682 rows in the first buffer.
  return std::min<std::size_t>(buf[0], (buf.size() - 1) / ipv4_row_words);
}

std::size_t ipv6_row_count(const TableBuffer& buf) {
  if (buf.empty()) return 0;
  return std::min<std::size_t>(buf[0], (4 * buf.size() - 4) / ipv6_row_bytes);
}

TcpRow ipv4_row(const TableBuffer& buf, std::size_t i) {
  const std::uint32_t* w = buf.data() + 1 + i * ipv4_row_words;
  TcpRow row;
  row.state = w[0];
  std::memcpy(row.local_addr, &w[1], 4);
  row.local_port = w[2];
  std::memcpy(row.remote_addr, &w[3], 4);
  row.remote_port = w[4];
  row.pid = w[5];
  return row;
}

TcpRow ipv6_row(const TableBuffer& buf, std::size_t i) {
  // Offsets are in bytes from here, past the count word. The scope ids at 16 and 40 are not read.
  const auto* p = reinterpret_cast<const unsigned char*>(buf.data()) + 4 + i * ipv6_row_bytes;
  auto word = [p](std::size_t offset) {
    std::uint32_t v;
    std::memcpy(&v, p + offset, 4);
    return v;
  };
  TcpRow row;
  std::memcpy(row.local_addr, p, 16);
  row.local_port = word(20);
  std::memcpy(row.remote_addr, p + 24, 16);
  row.remote_port = word(44);
  row.state = word(48);
  row.pid = word(52);
  return row;
}

}  // namespace tarnwick
