/*
 * Opens a listener and a connection to it, then reads the system's TCP table and looks for the
 * three rows these sockets must produce: the listening one and the two ends of the connection.
 * Rows are matched by port pair and state, then checked for address and owning process. It runs
 * once for IPv4 and once for IPv6.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "net/tcp_table.h"
#include "os/windows/loopback.h"
#include "os/windows/wine.h"

namespace tarnwick {
namespace {

constexpr std::uint32_t state_listen = 2;
constexpr std::uint32_t state_established = 5;

std::vector<TcpRow> rows_of(bool v6) {
  TableBuffer buf = tcp_table(v6 ? os::af_inet6 : os::af_inet);
  std::vector<TcpRow> rows;
  const std::size_t n = v6 ? ipv6_row_count(buf) : ipv4_row_count(buf);
  for (std::size_t i = 0; i < n; ++i) rows.push_back(v6 ? ipv6_row(buf, i) : ipv4_row(buf, i));
  return rows;
}

bool is_loopback(const std::uint8_t* addr, bool v6) {
  static const std::uint8_t v4[4] = {127, 0, 0, 1};
  static const std::uint8_t v6one[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
  // An IPv4 address fills only the first 4 bytes, so only those are compared.
  return std::memcmp(addr, v6 ? v6one : v4, v6 ? 16 : 4) == 0;
}

// Port 8080 is 0x1F90, which htons turns into 0x901F on a little-endian machine; the row's low 16
// bits must equal that. The result points into rows and is valid only as long as the vector is.
const TcpRow* find(const std::vector<TcpRow>& rows, std::uint16_t local, std::uint16_t remote,
                   std::uint32_t state) {
  for (const TcpRow& r : rows)
    // The ports sit in network byte order in the low 16 bits.
    if ((r.local_port & 0xFFFF) == htons(local) && (r.remote_port & 0xFFFF) == htons(remote) &&
        r.state == state)
      return &r;
  return nullptr;
}

TEST(TcpTable, SeesOwnListenerAndConnectionInBothFamilies) {
  const std::uint32_t own = GetCurrentProcessId();
  for (bool v6 : {false, true}) {
    SCOPED_TRACE(v6 ? "IPv6" : "IPv4");
    test::LoopbackSocket listener(v6, 8);
    ASSERT_TRUE(listener.ok());
    test::LoopbackConnection connection(listener);
    ASSERT_TRUE(connection.ok());
    // Read while both objects are still alive, since closing the sockets would change or remove
    // their rows.
    const auto rows = rows_of(v6);

    // A listener has no peer, so its remote port is expected to be 0.
    const TcpRow* listening = find(rows, listener.port(), 0, state_listen);
    const TcpRow* client = find(rows, connection.client_port(), listener.port(), state_established);
    // The accepted socket shares the listener's port, so its row is the client's with the two
    // ports swapped.
    const TcpRow* server = find(rows, listener.port(), connection.client_port(), state_established);
    ASSERT_TRUE(listening && client && server) << rows.size() << " rows";
    EXPECT_TRUE(is_loopback(listening->local_addr, v6));
    EXPECT_TRUE(is_loopback(client->local_addr, v6));
    EXPECT_TRUE(is_loopback(client->remote_addr, v6));
    EXPECT_EQ(port_of(client->remote_port), listener.port());

    for (const TcpRow* r : {listening, client, server}) {
      // Under Wine only an IPv4 socket that has sent data (the client) shows its owner.
      if (test::under_wine() && !(r == client && !v6))
        EXPECT_TRUE(r->pid == own || r->pid == 0) << r->pid;
      else
        EXPECT_EQ(r->pid, own);
    }
  }
}

}  // namespace
}  // namespace tarnwick
