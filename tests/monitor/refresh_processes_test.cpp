/*
 * Checks how a refresh turns the owners of TCP rows into process instances, and which image paths
 * and icons it asks for. Each test feeds made-up rows and name snapshots through FakeSystem,
 * refreshes a Monitor, then inspects its process list and the lookup queues. Instances are
 * appended and stay in the list after they end, so their position serves as a stable index for
 * connections and pid_index.
 */
#include <gtest/gtest.h>

#include "fake_system.h"
#include "support/lookup_queues.h"

namespace tarnwick {
namespace {

using test::drain;
using test::FakeRow;
using test::sa;

const SocketAddr remote = sa("8.8.8.8", 443);

// The remote address is the same for every row, so rows differ only by owner and local port.
FakeRow row_of(std::uint32_t pid, std::uint16_t local_port = 50000) {
  return {5, sa("10.0.0.2", local_port), remote, pid};
}

// An instance survives the second refresh only if its id is unchanged and the snapshot gives the
// same name, ignoring ASCII case; the first spelling is then kept. Otherwise the old entry stays
// with alive false and a new one follows it. A fallback name such as "PID 100" does not count as a
// match, so two refreshes without a name give two instances.
TEST(MonitorRefresh, ProcessInstancesFollowTheSnapshot) {
  using Names = std::optional<ProcessNames>;
  struct Case {
    const char* name;
    Names first;
    Names second;
    std::uint32_t second_pid;
    std::vector<std::string> names;  // of every instance after the second refresh
    std::vector<bool> alive;         // and, alike, whether its connection is open
  };
  const Case cases[] = {
      {"same name",
       ProcessNames{{100, "app.exe"}},
       ProcessNames{{100, "app.exe"}},
       100,
       {"app.exe"},
       {true}},
      {"same name in other ASCII case",
       ProcessNames{{100, "Firefox.exe"}},
       ProcessNames{{100, "FIREFOX.EXE"}},
       100,
       {"Firefox.exe"},
       {true}},
      {"non-ASCII letters compare exactly",
       ProcessNames{{100, "\xC3\x84rger.exe"}},
       ProcessNames{{100, "\xC3\xA4rger.exe"}},
       100,
       {"\xC3\x84rger.exe", "\xC3\xA4rger.exe"},
       {false, true}},
      {"reused by another program",
       ProcessNames{{100, "app.exe"}},
       ProcessNames{{100, "other.exe"}},
       100,
       {"app.exe", "other.exe"},
       {false, true}},
      {"restarted under a new id",
       ProcessNames{{100, "app.exe"}},
       ProcessNames{{101, "app.exe"}},
       101,
       {"app.exe", "app.exe"},
       {false, true}},
      {"missing from the snapshot",
       ProcessNames{},
       ProcessNames{},
       100,
       {"PID 100", "PID 100"},
       {false, true}},
      {"snapshot fails", std::nullopt, std::nullopt, 100, {"PID 100", "PID 100"}, {false, true}},
      {"snapshot fails once",
       ProcessNames{{100, "app.exe"}},
       std::nullopt,
       100,
       {"app.exe", "PID 100"},
       {false, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::FakeSystem sys;
    test::LookupQueues q;
    Monitor m;
    sys.names = c.first;
    sys.v4 = {row_of(100)};
    m.refresh(q.lookups, sys.platform());
    sys.names = c.second;
    sys.v4 = {row_of(c.second_pid)};
    m.refresh(q.lookups, sys.platform());

    std::vector<std::string> names;
    std::vector<bool> alive;
    for (const ProcessEntry& p : m.processes) {
      names.push_back(p.name);
      alive.push_back(p.alive);
    }
    EXPECT_EQ(names, c.names);
    EXPECT_EQ(alive, c.alive);
    ASSERT_EQ(m.connections.size(), m.processes.size());
    for (std::size_t i = 0; i < m.connections.size(); ++i) {
      // Each instance has one connection, created in the same order, so both lists share their
      // indexes. A replaced instance leaves its connection closed, and the new one opens another
      // to the same remote address.
      EXPECT_EQ(m.connections[i].process, i);
      EXPECT_EQ(m.connections[i].is_open(), c.alive[i]);
    }
    // Only the current instance is indexed. After the restart under a new id the map is {101: 1},
    // with no entry left for 100.
    EXPECT_EQ(
        m.pid_index,
        (std::unordered_map<std::uint32_t, std::size_t>{{c.second_pid, m.processes.size() - 1}}));
    // The remote address is requested once, however many instances reach it.
    EXPECT_EQ(drain(q.ptr_rx).size(), 1u);
  }
}

TEST(MonitorRefresh, ImagePathsAreAskedOncePerInstanceAndIconsOncePerPath) {
  test::FakeSystem sys;
  sys.names = ProcessNames{{100, "a"}, {101, "a"}, {102, "b"}, {103, "c"}};
  sys.paths = {{100, "/opt/a/a"}, {101, "/opt/a//a"}, {102, "/opt/b"}, {4, "/never/asked"}};
  // Processes are numbered in order of first appearance: 4, 100, 101, 102 and 103 become 0 to 4.
  // The last row repeats 100 with another local port and adds no process.
  sys.v4 = {row_of(4), row_of(100), row_of(101), row_of(102), row_of(103), row_of(100, 50001)};
  test::LookupQueues q;
  Monitor m;
  m.refresh(q.lookups, sys.platform());
  m.refresh(q.lookups, sys.platform());

  ASSERT_EQ(m.processes.size(), 5u);
  EXPECT_EQ(m.processes[0].name, "System");
  EXPECT_EQ(m.processes[0].path, std::nullopt);
  EXPECT_EQ(m.processes[1].path, std::filesystem::path("/opt/a/a"));
  EXPECT_EQ(m.processes[2].path, std::filesystem::path("/opt/a//a"));
  EXPECT_EQ(m.processes[4].path, std::nullopt);  // query failed; the instance stands all the same
  for (const ProcessEntry& p : m.processes) EXPECT_TRUE(p.alive) << p.name;
  // The second refresh asks nothing again, not even for 103, whose query failed, and process 4 is
  // skipped although a path is on offer.
  EXPECT_EQ(sys.path_queries, (std::vector<std::uint32_t>{100, 101, 102, 103}));
  EXPECT_EQ(drain(q.icon_rx),
            (std::vector<std::filesystem::path>{"/opt/a/a", "/opt/b"}));  // equal as paths: once
  EXPECT_EQ(q.lookups.icons_requested.size(), 2u);

  // A closed icon queue loses the request; the path still counts as requested.
  q.icon_rx = Receiver<std::filesystem::path>();
  // Known instances request nothing more, so a new process is needed to reach the closed queue.
  sys.names->emplace(105, "d");
  sys.paths.emplace(105, "/opt/d");
  sys.v4.push_back(row_of(105));
  m.refresh(q.lookups, sys.platform());
  EXPECT_EQ(m.processes.back().path, std::filesystem::path("/opt/d"));
  EXPECT_TRUE(q.lookups.icons_requested.contains("/opt/d"));
}

TEST(MonitorRefresh, ProcessFourIsNamedBySnapshotOrSystemAndHasNoPath) {
  struct Case {
    std::optional<ProcessNames> names;
    const char* name;
  };
  const Case cases[] = {
      {ProcessNames{{4, "kernel"}}, "kernel"},
      {ProcessNames{}, "System"},
      {std::nullopt, "PID 4"},  // a failed snapshot adds nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::FakeSystem sys;
    sys.names = c.names;
    // A path is available here, so the missing path checked below comes from not asking rather
    // than from a failed query.
    sys.paths = {{4, "/boot/kernel"}};
    sys.v4 = {row_of(4)};
    test::LookupQueues q;
    Monitor m;
    m.refresh(q.lookups, sys.platform());
    ASSERT_EQ(m.processes.size(), 1u);
    EXPECT_EQ(m.processes[0].name, c.name);
    EXPECT_EQ(m.processes[0].path, std::nullopt);
    EXPECT_TRUE(sys.path_queries.empty());
    EXPECT_TRUE(drain(q.icon_rx).empty());
  }
}

}  // namespace
}  // namespace tarnwick
