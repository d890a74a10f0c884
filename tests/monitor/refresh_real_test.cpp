/*
 * Refreshes a Monitor twice from the real system tables and checks only rules that hold whatever
 * connections happen to be open.
 */
#include <gtest/gtest.h>

#include "monitor/monitor.h"
#include "support/lookup_queues.h"

namespace tarnwick {
namespace {

// The machine's own tables: whatever they hold, two refreshes build a consistent picture.
TEST(MonitorRefresh, RunsOverTheTablesOfThisMachine) {
  test::LookupQueues q;
  Monitor m;
  m.refresh(q.lookups);
  m.refresh(q.lookups);
  EXPECT_EQ(m.poll_count, 2u);
  // Equal sizes mean that no two connections share a key.
  EXPECT_EQ(m.conn_index.size(), m.connections.size());
  for (const Connection& c : m.connections) {
    ASSERT_LT(c.process, m.processes.size());
    EXPECT_NE(c.remote_port, 0);
    EXPECT_FALSE(c.remote_ip.is_v4() && c.remote_ip.bytes[0] == 127);
    EXPECT_FALSE(c.remote_ip.is_v4_mapped());
    EXPECT_GE(c.last_seen, c.first_seen);
    EXPECT_GE(c.first_seen, m.started);
  }
  // Ended instances may remain in processes, but an id must lead to a live instance that carries
  // that same id.
  for (const auto& [pid, index] : m.pid_index) {
    ASSERT_LT(index, m.processes.size());
    EXPECT_EQ(m.processes[index].pid, pid);
    EXPECT_TRUE(m.processes[index].alive);
  }
}

}  // namespace
}  // namespace tarnwick
