#include "os/tcp.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "os/linux/proc_fixture.h"
#include "support/loopback_sockets.h"

namespace tarnwick::os {
namespace {

// One row decoded from the bytes of a table, by the layout of the Windows rows.
struct Row {
  std::uint32_t state;
  std::uint8_t local[16];
  std::uint8_t local_port[4];  // the port field's bytes in memory
  std::uint8_t remote[16];
  std::uint8_t remote_port[4];
  std::uint32_t pid;
};

std::uint32_t word_at(const std::vector<std::uint8_t>& t, std::size_t at) {
  std::uint32_t w;
  std::memcpy(&w, t.data() + at, 4);
  return w;
}

std::vector<Row> rows_of(const std::vector<std::uint8_t>& t, bool v6) {
  std::vector<Row> rows(word_at(t, 0));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    Row& r = rows[i];
    if (v6) {
      std::size_t at = 4 + 56 * i;
      std::memcpy(r.local, &t[at], 16);
      std::memcpy(r.local_port, &t[at + 20], 4);
      std::memcpy(r.remote, &t[at + 24], 16);
      std::memcpy(r.remote_port, &t[at + 44], 4);
      r.state = word_at(t, at + 48);
      r.pid = word_at(t, at + 52);
    } else {
      std::size_t at = 4 + 24 * i;
      std::memset(r.local, 0, 16);
      std::memset(r.remote, 0, 16);
      r.state = word_at(t, at);
      std::memcpy(r.local, &t[at + 4], 4);
      std::memcpy(r.local_port, &t[at + 8], 4);
      std::memcpy(r.remote, &t[at + 12], 4);
      std::memcpy(r.remote_port, &t[at + 16], 4);
      r.pid = word_at(t, at + 20);
    }
  }
  return rows;
}

// Asks for the size first, as a caller with a too-small buffer learns it, and asks again
// while the table outgrows the buffer between the two calls (other programs open sockets
// too). The rows are parsed only after a success; a failure fails the test and gives no rows.
std::vector<Row> read_table(bool v6) {
  std::uint32_t size = 0;
  const std::uint32_t family = v6 ? af_inet6 : af_inet;
  EXPECT_EQ(get_extended_tcp_table(nullptr, &size, false, family, tcp_table_owner_pid_all, 0),
            error_insufficient_buffer);
  for (int attempt = 0; attempt < 20; ++attempt) {
    EXPECT_GE(size, 4u);
    EXPECT_EQ((size - 4) % (v6 ? 56 : 24), 0u);
    size += 4096;
    std::vector<std::uint8_t> table(size, 0xEE);
    const std::uint32_t result =
        get_extended_tcp_table(table.data(), &size, false, family, tcp_table_owner_pid_all, 0);
    if (result == error_insufficient_buffer) continue;
    if (result != 0) {
      ADD_FAILURE() << "table read failed with " << result;
      return {};
    }
    const std::size_t rows = word_at(table, 0);
    if (4 + rows * (v6 ? 56 : 24) > table.size()) {
      ADD_FAILURE() << "row count " << rows << " beyond the buffer";
      return {};
    }
    return rows_of(table, v6);
  }
  ADD_FAILURE() << "the table kept outgrowing the buffer";
  return {};
}

// The port field as the Windows row holds it: network byte order in the low 16 bits.
bool port_is(const std::uint8_t* field, std::uint16_t port) {
  const std::uint8_t expected[4] = {std::uint8_t(port >> 8), std::uint8_t(port & 0xff), 0, 0};
  return std::memcmp(field, expected, 4) == 0;
}

const std::uint8_t loopback4[16] = {127, 0, 0, 1};
const std::uint8_t loopback6[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
const std::uint8_t any[16] = {};

// -- the real tables

TEST(LinuxTcpTable, OwnSocketsOnLoopback) {
  // Through the netlink dump, and through the kernel's text tables.
  for (auto root : {std::optional<std::string>(), std::optional<std::string>("/proc")})
    for (bool v6 : {false, true}) {
      SCOPED_TRACE(v6 ? "::1" : "127.0.0.1");
      SCOPED_TRACE(root ? "text tables" : "netlink");
      test::ScopedEnv env("TARNWICK_PROC_ROOT", root);
      test::LoopbackListener listener(v6);
      ASSERT_TRUE(listener.ok());
      test::LoopbackConnection conn(listener);
      ASSERT_TRUE(conn.ok());
      const std::uint8_t* lo = v6 ? loopback6 : loopback4;
      const std::uint32_t me = std::uint32_t(getpid());

      // A row is ours only by its whole address pair: another program's socket may share a
      // local port with ours.
      auto is = [](const Row& r, std::uint32_t state, const std::uint8_t* local,
                   std::uint16_t local_port, const std::uint8_t* remote,
                   std::uint16_t remote_port) {
        return r.state == state && std::memcmp(r.local, local, 16) == 0 &&
               port_is(r.local_port, local_port) && std::memcmp(r.remote, remote, 16) == 0 &&
               port_is(r.remote_port, remote_port);
      };
      bool listening = false, client = false, server = false;
      for (const Row& r : read_table(v6)) {
        if (is(r, 2, lo, listener.port(), any, 0)) {
          listening = true;
          EXPECT_EQ(r.pid, me);
        }
        if (is(r, 5, lo, conn.client_port(), lo, listener.port())) {
          client = true;
          EXPECT_EQ(r.pid, me);
        }
        if (is(r, 5, lo, listener.port(), lo, conn.client_port())) {
          server = true;
          EXPECT_EQ(r.pid, me);
        }
      }
      EXPECT_TRUE(listening);
      EXPECT_TRUE(client);
      EXPECT_TRUE(server);
    }
}

TEST(LinuxTcpTable, RejectsWhatItDoesNotOffer) {
  std::uint32_t size = 1 << 16;
  std::vector<std::uint8_t> table(size);
  EXPECT_NE(get_extended_tcp_table(table.data(), &size, false, 17, tcp_table_owner_pid_all, 0), 0u);
  EXPECT_NE(get_extended_tcp_table(table.data(), &size, false, af_inet, 4, 0), 0u);
  EXPECT_NE(get_extended_tcp_table(table.data(), nullptr, false, af_inet, 5, 0), 0u);
  std::uint32_t result = get_extended_tcp_table(table.data(), &size, true, af_inet, 5, 0);
  EXPECT_TRUE(result != 0 && result != error_insufficient_buffer);
}

const std::uint8_t a_local[4] = {192, 168, 1, 20};
const std::uint8_t a_remote[4] = {93, 184, 216, 34};

// -- fixture tables

TEST(LinuxTcpTable, FixtureStatesAddressesAndOwners) {
  test::ProcFixture proc;
  // Every kernel state, then one it does not know; inode 0 like a TIME_WAIT or SYN_RECV entry.
  const std::uint32_t windows_state[] = {0, 5, 3, 4, 6, 7, 11, 1, 8, 10, 2, 9, 4, 0};
  std::vector<test::KernelSocket> sockets;
  for (int state = 1; state <= 13; ++state)
    sockets.push_back({a_local, std::uint16_t(40000 + state), a_remote, 443, state,
                       state == 6 || state == 12 ? 0 : 1000u + unsigned(state)});
  proc.write_table(false, sockets, "   99: garbage line\n");
  proc.add_process(300, 5555, {1001, 1002, 1003});
  proc.add_process(301, 6666, {1004, 1005, 1007, 1009, 1010, 1011, 1013});
  // 1008 is held by nobody the folder shows: pid 0.

  std::uint32_t size = 4;
  EXPECT_EQ(get_extended_tcp_table(nullptr, &size, false, af_inet, 5, 0),
            error_insufficient_buffer);
  EXPECT_EQ(size, 4u + 13 * 24);
  std::vector<std::uint8_t> table(size);
  ASSERT_EQ(get_extended_tcp_table(table.data(), &size, false, af_inet, 5, 0), 0u);
  auto rows = rows_of(table, false);
  ASSERT_EQ(rows.size(), 13u);
  for (int state = 1; state <= 13; ++state) {
    const Row& r = rows[std::size_t(state - 1)];
    SCOPED_TRACE(state);
    EXPECT_EQ(r.state, windows_state[state]);
    EXPECT_EQ(std::memcmp(r.local, a_local, 4), 0);
    EXPECT_EQ(std::memcmp(r.remote, a_remote, 4), 0);
    EXPECT_TRUE(port_is(r.local_port, std::uint16_t(40000 + state)));
    EXPECT_TRUE(port_is(r.remote_port, 443));
    std::uint32_t owner = state <= 3 ? 300 : 301;
    if (state == 6 || state == 12 || state == 8) owner = 0;  // no inode, or nobody holds it
    EXPECT_EQ(r.pid, owner);
  }
}

TEST(LinuxTcpTable, FixtureIpv6AndMappedRows) {
  test::ProcFixture proc;
  const std::uint8_t mapped[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff, 10, 1, 2, 3};
  const std::uint8_t mapped_remote[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff, 8, 8, 4, 4};
  const std::uint8_t doc[16] = {0x20, 0x01, 0x0d, 0xb8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x12, 0x34};
  const std::uint8_t link[16] = {0xfe, 0x80, 0,    0,    0,    0,    0,    0,
                                 0x02, 0x11, 0x22, 0xff, 0xfe, 0x33, 0x44, 0x55};
  proc.write_table(true, {{mapped, 50000, mapped_remote, 443, 1, 2001},
                          {link, 22, doc, 61000, 8, 2002},
                          {any, 8080, any, 0, 10, 2003}});
  proc.add_process(400, 1, {2001, 2003});

  auto rows = read_table(true);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(std::memcmp(rows[0].local, mapped, 16), 0);
  EXPECT_EQ(std::memcmp(rows[0].remote, mapped_remote, 16), 0);
  EXPECT_TRUE(port_is(rows[0].local_port, 50000));
  EXPECT_TRUE(port_is(rows[0].remote_port, 443));
  EXPECT_EQ(rows[0].state, 5u);
  EXPECT_EQ(rows[0].pid, 400u);
  EXPECT_EQ(std::memcmp(rows[1].local, link, 16), 0);
  EXPECT_EQ(std::memcmp(rows[1].remote, doc, 16), 0);
  EXPECT_TRUE(port_is(rows[1].local_port, 22));
  EXPECT_TRUE(port_is(rows[1].remote_port, 61000));
  EXPECT_EQ(rows[1].state, 8u);
  EXPECT_EQ(rows[1].pid, 0u);
  EXPECT_EQ(rows[2].state, 2u);
  EXPECT_EQ(rows[2].pid, 400u);
}

TEST(LinuxTcpTable, FixtureKernelHexIsHostOrderPerWord) {
  // The kernel's own text for 127.0.0.1:8080 -> 10.0.0.2:443 and for ::1 on this
  // (little-endian) machine.
  if (std::uint16_t probe = 1; *reinterpret_cast<std::uint8_t*>(&probe) != 1)
    GTEST_SKIP() << "the sample text is that of a little-endian kernel";
  test::ProcFixture proc;
  const std::string head = "  sl  local_address rem_address   st\n";
  const std::string tail = " 01 00000000:00000000 00:00000000 00000000     0        0 0 1\n";
  test::ProcFixture::write(proc.root() / "net" / "tcp",
                           head + "   0: 0100007F:1F90 0200000A:01BB" + tail);
  test::ProcFixture::write(proc.root() / "net" / "tcp6",
                           head +
                               "   0: 00000000000000000000000001000000:1F90 "
                               "B80D0120000000000000000001000000:01BB" +
                               tail);
  auto v4 = read_table(false);
  ASSERT_EQ(v4.size(), 1u);
  const std::uint8_t ten[4] = {10, 0, 0, 2};
  EXPECT_EQ(std::memcmp(v4[0].local, loopback4, 4), 0);
  EXPECT_EQ(std::memcmp(v4[0].remote, ten, 4), 0);
  EXPECT_TRUE(port_is(v4[0].local_port, 8080));
  EXPECT_TRUE(port_is(v4[0].remote_port, 443));
  auto v6 = read_table(true);
  ASSERT_EQ(v6.size(), 1u);
  const std::uint8_t doc1[16] = {0x20, 0x01, 0x0d, 0xb8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
  EXPECT_EQ(std::memcmp(v6[0].local, loopback6, 16), 0);
  EXPECT_EQ(std::memcmp(v6[0].remote, doc1, 16), 0);
}

// -- owners and retries

std::uint32_t owner_of(const std::vector<Row>& rows, std::uint16_t local_port) {
  for (const Row& r : rows)
    if (port_is(r.local_port, local_port)) return r.pid;
  ADD_FAILURE() << "no row for port " << local_port;
  return 0;
}

TEST(LinuxTcpTable, FixtureOwnersAreRememberedAndRenewed) {
  test::ProcFixture proc;
  std::vector<test::KernelSocket> sockets = {{a_local, 1, a_remote, 443, 1, 501},
                                             {a_local, 2, a_remote, 443, 1, 502}};
  proc.write_table(false, sockets);
  proc.add_process(10, 100, {501});
  proc.add_process(11, 200, {502});
  auto rows = read_table(false);
  EXPECT_EQ(owner_of(rows, 1), 10u);
  EXPECT_EQ(owner_of(rows, 2), 11u);

  // A socket whose owner is known is not looked for again while that process runs: a link
  // that moves without a new socket in the table goes unnoticed.
  proc.add_process(13, 300, {501});
  rows = read_table(false);
  EXPECT_EQ(owner_of(rows, 1), 10u);

  // A new socket is looked for and found.
  sockets.push_back({a_local, 3, a_remote, 443, 1, 503});
  proc.write_table(false, sockets);
  proc.add_socket(11, 503);
  rows = read_table(false);
  EXPECT_EQ(owner_of(rows, 3), 11u);
  EXPECT_EQ(owner_of(rows, 1), 10u);

  // The owner exits; its socket lives on in process 13 (a child that inherited it).
  proc.remove_process(10);
  rows = read_table(false);
  EXPECT_EQ(owner_of(rows, 1), 13u);

  // Process 11's id is taken by a newer process that holds none of its sockets; the socket is
  // now in process 14.
  proc.remove_process(11);
  proc.add_process(11, 999, {});
  proc.add_process(14, 400, {502, 503});
  rows = read_table(false);
  EXPECT_EQ(owner_of(rows, 2), 14u);
  EXPECT_EQ(owner_of(rows, 3), 14u);
}

TEST(LinuxTcpTable, FixtureSocketWithoutOwnerIsPlacedOnceFound) {
  test::ProcFixture proc;
  std::vector<test::KernelSocket> sockets = {{a_local, 1, a_remote, 443, 1, 601}};
  proc.write_table(false, sockets);
  proc.add_process(20, 1, {});
  EXPECT_EQ(owner_of(read_table(false), 1), 0u);
  EXPECT_EQ(owner_of(read_table(false), 1), 0u);

  // The next search, for another new socket, comes across the first one as well.
  proc.add_socket(20, 601);
  proc.add_socket(20, 602);
  sockets.push_back({a_local, 2, a_remote, 443, 1, 602});
  proc.write_table(false, sockets);
  auto rows = read_table(false);
  EXPECT_EQ(owner_of(rows, 1), 20u);
  EXPECT_EQ(owner_of(rows, 2), 20u);
}

TEST(LinuxTcpTable, RetryAfterTooSmallGetsTheCountedRows) {
  test::ProcFixture proc;
  proc.write_table(false, {{a_local, 1, a_remote, 443, 1, 0}});
  std::uint32_t size = 4;
  ASSERT_EQ(get_extended_tcp_table(nullptr, &size, false, af_inet, 5, 0),
            error_insufficient_buffer);
  EXPECT_EQ(size, 28u);
  // Sockets that open between the two calls cannot make the retry too small again.
  proc.write_table(false, {{a_local, 1, a_remote, 443, 1, 0}, {a_local, 2, a_remote, 443, 1, 0}});
  std::vector<std::uint8_t> table(28);
  ASSERT_EQ(get_extended_tcp_table(table.data(), &size, false, af_inet, 5, 0), 0u);
  EXPECT_EQ(rows_of(table, false).size(), 1u);
  // The next read is a new one.
  EXPECT_EQ(get_extended_tcp_table(table.data(), &size, false, af_inet, 5, 0),
            error_insufficient_buffer);
  EXPECT_EQ(size, 52u);
}

}  // namespace
}  // namespace tarnwick::os
