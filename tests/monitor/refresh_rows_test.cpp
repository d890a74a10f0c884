/*
 * Checks how a refresh turns TCP table rows into connections: which rows count, how they are
 * grouped, and how a connection closes and reopens. Rows go through FakeSystem into a Monitor,
 * which groups them by process, remote address and remote port, and puts new remote addresses on
 * the lookup queues. A connection keeps its entry once created, while its socket list reflects the
 * latest refresh alone.
 */
#include <gtest/gtest.h>

#include "fake_system.h"
#include "support/lookup_queues.h"

namespace tarnwick {
namespace {

using namespace std::chrono_literals;
using test::drain;
using test::FakeRow;
using test::sa;

const SocketAddr local = sa("10.0.0.2", 50000);
const SocketAddr remote = sa("8.8.8.8", 443);

TEST(MonitorRefresh, AppliesOrSkipsEachKindOfRow) {
  struct Case {
    const char* name;
    bool v6;
    FakeRow row;
    // Whether the row yields a connection; the two fields below matter only if it does, and
    // default to the established state.
    bool applied;
    TcpState state = TcpState::Established;
    const char* state_name = "ESTABLISHED";
  };
  // A row is skipped for owner 0, the listening and time wait states, an unspecified or loopback
  // remote address, or remote port 0. The address test also covers IPv4 addresses carried in the
  // IPv6 table. A local port of 0 or an unknown state number does not exclude a row: 0, 13 and
  // 0x80000005 all become Unknown.
  const Case cases[] = {
      {"established", false, {5, local, remote, 100}, true},
      {"owned by pid 0", false, {5, local, remote, 0}, false},
      {"listening", false, {2, local, remote, 100}, false},
      {"time wait", false, {11, local, remote, 100}, false},
      {"remote 0.0.0.0", false, {5, local, sa("0.0.0.0", 443), 100}, false},
      {"remote 127.0.0.1", false, {5, local, sa("127.0.0.1", 443), 100}, false},
      {"remote 127.1.2.3", false, {5, local, sa("127.1.2.3", 443), 100}, false},
      {"remote ::", true, {5, sa("2001:db8::2", 1), sa("::", 443), 100}, false},
      {"remote ::1", true, {5, sa("2001:db8::2", 1), sa("::1", 443), 100}, false},
      {"remote ::ffff:127.0.0.1", true, {5, local, sa("127.0.0.1", 443), 100}, false},
      {"remote ::ffff:0.0.0.0", true, {5, local, sa("0.0.0.0", 443), 100}, false},
      {"remote port 0", false, {5, local, sa("8.8.8.8", 0), 100}, false},
      {"remote port 0, IPv6", true, {5, sa("2001:db8::2", 1), sa("2001:db8::1", 0), 100}, false},
      {"local port 0", false, {5, sa("10.0.0.2", 0), remote, 100}, true},
      {"other local network address", false, {5, local, sa("192.168.1.1", 80), 100}, true},
      {"IPv6 remote", true, {5, sa("2001:db8::2", 1), sa("2001:db8::1", 443), 100}, true},
      {"syn sent", false, {3, local, remote, 100}, true, TcpState::SynSent, "SYN_SENT"},
      {"close wait", false, {8, local, remote, 100}, true, TcpState::CloseWait, "CLOSE_WAIT"},
      {"delete tcb", false, {12, local, remote, 100}, true, TcpState::DeleteTcb, "DELETE_TCB"},
      {"state 0", false, {0, local, remote, 100}, true, TcpState::Unknown, "?"},
      {"state 13", true, {13, local, remote, 100}, true, TcpState::Unknown, "?"},
      {"state 0x80000005", false, {0x80000005, local, remote, 100}, true, TcpState::Unknown, "?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::FakeSystem sys;
    (c.v6 ? sys.v6 : sys.v4).push_back(c.row);
    sys.names = ProcessNames{{100, "app"}};
    test::LookupQueues q;
    // Started five seconds before the fake clock, so the checks can tell the start time from the
    // time of the refresh.
    Monitor m(sys.now - 5s);
    m.refresh(q.lookups, sys.platform());

    EXPECT_EQ(m.poll_count, 1u);
    EXPECT_EQ(m.started, sys.now - 5s);
    // A skipped row must leave no trace: no process entry and no queued lookup either, though the
    // poll itself is counted.
    if (!c.applied) {
      EXPECT_TRUE(m.connections.empty());
      EXPECT_TRUE(m.processes.empty());
      EXPECT_TRUE(drain(q.ptr_rx).empty());
      continue;
    }
    ASSERT_EQ(m.connections.size(), 1u);
    const Connection& conn = m.connections[0];
    EXPECT_EQ(conn.remote_ip, c.row.remote.ip);
    EXPECT_EQ(conn.remote_port, c.row.remote.port);
    ASSERT_EQ(conn.sockets.size(), 1u);
    EXPECT_EQ(conn.sockets[0].local, c.row.local);  // scope ids of the rows are dropped
    EXPECT_EQ(conn.sockets[0].state, c.state);
    EXPECT_STREQ(tcp_state_name(conn.sockets[0].state), c.state_name);
    EXPECT_EQ(conn.first_seen, sys.now);
    EXPECT_EQ(conn.last_seen, sys.now);
    EXPECT_EQ(drain(q.ptr_rx), std::vector{c.row.remote.ip});
  }
}

// Six rows give four connections. The IPv4 table is applied first, so connection 0 lists local
// ports 50000, 50002 and then 50001 from the IPv6 table. Another owner or another remote port
// makes a separate connection.
TEST(MonitorRefresh, MappedRowsJoinTheirIpv4TwinAndSocketsOfOneKeyShareAConnection) {
  test::FakeSystem sys;
  sys.names = ProcessNames{{100, "app"}, {200, "other"}};
  sys.v4 = {
      {5, sa("10.0.0.2", 50000), remote, 100},
      {5, sa("10.0.0.2", 50002), remote, 100},
      {5, sa("10.0.0.2", 50003), remote, 200},  // another program: its own connection
      {5, sa("10.0.0.2", 50004), sa("8.8.8.8", 853), 100},
  };
  sys.v6 = {
      {5, sa("10.0.0.2", 50001), remote, 100},  // written as ::ffff:...
      {5, sa("2001:db8::2", 50005), sa("2001:db8::1", 443), 100},
  };
  test::LookupQueues q;
  Monitor m;
  m.refresh(q.lookups, sys.platform());

  ASSERT_EQ(m.connections.size(), 4u);
  const Connection& c = m.connections[0];
  EXPECT_EQ(c.remote_ip, remote.ip);
  // The row from the IPv6 table joined this connection because its mapped address was reduced to
  // plain IPv4 before the key was formed.
  EXPECT_TRUE(c.remote_ip.is_v4());
  const std::vector<ConnSocket> in_table_order = {{sa("10.0.0.2", 50000), TcpState::Established},
                                                  {sa("10.0.0.2", 50002), TcpState::Established},
                                                  {sa("10.0.0.2", 50001), TcpState::Established}};
  EXPECT_EQ(c.sockets, in_table_order);
  EXPECT_EQ(c.local_addrs.size(), 3u);
  EXPECT_EQ(m.connections[1].process, 1u);
  EXPECT_EQ(m.connections[2].remote_port, 853);
  EXPECT_EQ(m.connections[3].remote_ip, *parse_ip("2001:db8::1"));
  // The index must lead from the key of every connection back to its own position in the list.
  for (std::size_t i = 0; i < m.connections.size(); ++i) {
    const Connection& conn = m.connections[i];
    EXPECT_EQ(m.conn_index.at(ConnKey{conn.process, conn.remote_ip, conn.remote_port}), i);
  }
  // One request per new connection, none for the extra sockets of a known key.
  EXPECT_EQ(drain(q.ptr_rx), (std::vector{remote.ip, *parse_ip("2001:db8::1")}));
  EXPECT_EQ(drain(q.geo_rx), (std::vector{remote.ip, *parse_ip("2001:db8::1")}));
}

// Five refreshes, one second apart, follow a single key. The third and fourth find no usable row,
// at t1 + 2s and t1 + 3s, so the connection closes and last_seen stays at t1 + 1s. The fifth
// reopens the same entry at t1 + 4s with first_seen unchanged.
TEST(MonitorRefresh, ConnectionsCloseAndReopenWithoutASecondLookup) {
  test::FakeSystem sys;
  sys.names = ProcessNames{{100, "app"}};
  test::LookupQueues q;
  Monitor m;
  const TimePoint t1 = sys.now;

  struct Step {
    const char* name;
    std::vector<FakeRow> v4;
    bool v4_unreadable;
    // Local addresses expected in the socket list after this step alone, not gathered over the
    // earlier ones.
    std::vector<SocketAddr> open_locals;  // empty: closed
    TimePoint last_seen;
  };
  const Step steps[] = {
      {"first sighting",
       {{5, sa("10.0.0.2", 50000), remote, 100}},
       false,
       {sa("10.0.0.2", 50000)},
       t1},
      {"other local socket",
       {{5, sa("10.0.0.2", 50001), remote, 100}},
       false,
       {sa("10.0.0.2", 50001)},
       t1 + 1s},
      {"only socket in time wait", {{11, sa("10.0.0.2", 50001), remote, 100}}, false, {}, t1 + 1s},
      {"table unreadable", {{5, sa("10.0.0.2", 50001), remote, 100}}, true, {}, t1 + 1s},
      {"seen again",
       {{5, sa("10.0.0.2", 50002), remote, 100}},
       false,
       {sa("10.0.0.2", 50002)},
       t1 + 4s},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    sys.v4 = step.v4;
    sys.v4_unreadable = step.v4_unreadable;
    // Forget the lookups so that a second request for the key would be seen on the queues.
    q.lookups.cache->ptr.clear();
    q.lookups.cache->geo.clear();
    m.refresh(q.lookups, sys.platform());
    // Advanced after the refresh, so the first step runs at exactly t1.
    sys.now += 1s;

    ASSERT_EQ(m.connections.size(), 1u);
    const Connection& c = m.connections[0];
    std::vector<SocketAddr> locals;
    for (const ConnSocket& s : c.sockets) locals.push_back(s.local);
    EXPECT_EQ(locals, step.open_locals);
    EXPECT_EQ(c.first_seen, t1);
    EXPECT_EQ(c.last_seen, step.last_seen);
  }
  EXPECT_EQ(m.poll_count, 5u);
  // Unlike sockets, local_addrs gathers every local address seen over the connection's life,
  // including the closed periods before and after.
  EXPECT_EQ(m.connections[0].local_addrs,
            (SocketAddrSet{sa("10.0.0.2", 50000), sa("10.0.0.2", 50001), sa("10.0.0.2", 50002)}));
  // The cache was emptied before each step, so a single request shows that reopening a known
  // connection does not queue its address again.
  EXPECT_EQ(drain(q.ptr_rx).size(), 1u);
  EXPECT_EQ(drain(q.geo_rx).size(), 1u);
}

}  // namespace
}  // namespace tarnwick
