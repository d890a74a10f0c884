#include "os/linux/socket_owners.h"

#include <gtest/gtest.h>

#include <map>

namespace tarnwick::os::procfs {
namespace {

// A process folder in memory that counts every read the search makes.
class CountingFolder : public ProcFolder {
 public:
  struct Process {
    std::uint64_t start = 1;
    std::map<std::uint32_t, std::uint64_t> fds;  // descriptor -> socket inode, 0: no socket
  };
  std::map<std::uint32_t, Process> processes;

  struct Counts {
    int pids = 0, start_time = 0, fd_count = 0, fds = 0, links = 0;
  };
  Counts counts;

  // Descriptor reads: folder listings and links, the calls that grow with the descriptors.
  int descriptor_reads() const { return counts.fds + counts.links; }

  void add(std::uint32_t pid, std::vector<std::uint64_t> inodes, std::uint64_t start = 1) {
    Process& p = processes[pid];
    p.start = start;
    p.fds[0] = 0;  // a file
    for (std::uint64_t inode : inodes) open_socket(pid, inode);
  }
  void open_socket(std::uint32_t pid, std::uint64_t inode) {
    auto& fds = processes.at(pid).fds;
    std::uint32_t fd = 0;
    while (fds.count(fd)) ++fd;
    fds[fd] = inode;
  }

  std::optional<std::vector<std::uint32_t>> pids() override {
    ++counts.pids;
    std::vector<std::uint32_t> out;
    for (const auto& [pid, p] : processes) out.push_back(pid);
    return out;
  }
  std::optional<std::uint64_t> start_time(std::uint32_t pid) override {
    ++counts.start_time;
    auto it = processes.find(pid);
    if (it == processes.end()) return std::nullopt;
    return it->second.start;
  }
  std::optional<std::uint64_t> fd_count(std::uint32_t pid) override {
    ++counts.fd_count;
    auto it = processes.find(pid);
    if (it == processes.end()) return std::nullopt;
    return it->second.fds.size();
  }
  bool fds(std::uint32_t pid, std::vector<std::uint32_t>& out) override {
    ++counts.fds;
    out.clear();
    auto it = processes.find(pid);
    if (it == processes.end()) return false;
    for (const auto& [fd, inode] : it->second.fds) out.push_back(fd);
    return true;
  }
  std::uint64_t socket_of(std::uint32_t pid, std::uint32_t fd) override {
    ++counts.links;
    auto it = processes.find(pid);
    if (it == processes.end()) return 0;
    auto f = it->second.fds.find(fd);
    return f == it->second.fds.end() ? 0 : f->second;
  }
};

class SocketOwnersTest : public testing::Test {
 protected:
  std::vector<std::uint32_t> owners(const std::vector<std::uint64_t>& inodes, int table = 0) {
    std::vector<std::uint32_t> pids;
    owners_.find(folder, table, inodes, pids);
    return pids;
  }
  CountingFolder folder;
  SocketOwners owners_;
};

std::vector<std::uint64_t> range(std::uint64_t first, std::size_t n) {
  std::vector<std::uint64_t> out;
  for (std::size_t i = 0; i < n; ++i) out.push_back(first + i);
  return out;
}

TEST_F(SocketOwnersTest, SteadyStateReadsOnlyTheOwnersStartTimes) {
  folder.add(10, range(1000, 500));
  folder.add(11, range(2000, 300));
  folder.add(12, {});
  std::vector<std::uint64_t> table = range(1000, 500);
  auto more = range(2000, 300);
  table.insert(table.end(), more.begin(), more.end());
  table.push_back(0);  // TIME_WAIT

  auto first = owners(table);
  EXPECT_EQ(first[0], 10u);
  EXPECT_EQ(first[600], 11u);
  EXPECT_EQ(first.back(), 0u);

  for (int read = 0; read < 5; ++read) {
    folder.counts = {};
    EXPECT_EQ(owners(table), first);
    EXPECT_EQ(folder.descriptor_reads(), 0);
    EXPECT_EQ(folder.counts.pids, 0);
    EXPECT_EQ(folder.counts.start_time, 2);  // one per owner
  }
}

TEST_F(SocketOwnersTest, NewSocketOfABusyProcessReadsOnlyItsNewDescriptor) {
  folder.add(10, range(1000, 2000));
  std::vector<std::uint64_t> table = range(1000, 2000);
  owners(table);
  owners(table);

  folder.open_socket(10, 5000);
  table.push_back(5000);
  folder.counts = {};
  auto pids = owners(table);
  EXPECT_EQ(pids.back(), 10u);
  EXPECT_EQ(folder.counts.fds, 1);
  // The file descriptor and the new one; the 2,000 listed sockets are not read again.
  EXPECT_EQ(folder.counts.links, 2);

  // A socket that closed frees its descriptor number; a new socket there is read anew.
  folder.processes[10].fds[1] = 6000;  // was 1000
  table.erase(table.begin());
  table.push_back(6000);
  auto again = owners(table);
  EXPECT_EQ(again.back(), 10u);
}

TEST_F(SocketOwnersTest, BothTablesReadInTurnShareWhatTheDescriptorsHold) {
  folder.add(10, range(1000, 1000));
  auto v4 = range(1000, 500), v6 = range(1500, 500);
  owners(v4, 0);
  owners(v6, 1);

  // A new IPv4 socket: the IPv6 sockets that the read before listed are not read again.
  folder.open_socket(10, 7000);
  v4.push_back(7000);
  folder.counts = {};
  EXPECT_EQ(owners(v4, 0).back(), 10u);
  EXPECT_EQ(folder.counts.links, 2);
  folder.counts = {};
  EXPECT_EQ(owners(v6, 1).front(), 10u);
  EXPECT_EQ(folder.descriptor_reads(), 0);
}

TEST_F(SocketOwnersTest, UnplacedSocketsBackOffInsteadOfSearchingEveryRead) {
  folder.add(10, range(1000, 3000));
  folder.add(11, {});
  std::vector<std::uint64_t> table = range(1000, 3000);
  owners(table);

  // Every read lists a socket that no readable process holds (another user's, or one whose
  // process closed it before the search came), as on a busy machine.
  int searches_everywhere = 0, descriptor_reads = 0;
  const int reads = 60;
  for (int read = 0; read < reads; ++read) {
    table.push_back(90000 + std::uint64_t(read));
    folder.counts = {};
    auto pids = owners(table);
    EXPECT_EQ(pids.back(), 0u);
    EXPECT_EQ(pids.front(), 10u);
    descriptor_reads += folder.descriptor_reads();
    // A search everywhere lists process 11, which holds nothing and changed nothing.
    if (folder.counts.fds > 0) ++searches_everywhere;
    table.pop_back();
  }
  // Back-off doubling up to its longest: a handful of searches, not one per read.
  EXPECT_LE(searches_everywhere, reads / int(SocketOwners::max_back_off) + 5);
  EXPECT_GE(searches_everywhere, reads / int(SocketOwners::max_back_off));
  // And no search reads the busy process's 3,000 socket links again.
  EXPECT_LT(descriptor_reads, 10 * searches_everywhere);
}

TEST_F(SocketOwnersTest, DuringTheBackOffNewProcessesAndChangedOnesAreStillSearched) {
  folder.add(10, {1000});
  folder.add(11, {1100});
  std::vector<std::uint64_t> table = {1000, 1100, 99999};  // 99999: nobody's
  owners(table);

  // A new process's socket is found at once.
  folder.add(20, {2000});
  table.push_back(2000);
  auto pids = owners(table);
  EXPECT_EQ(pids[3], 20u);
  owners(table);  // a search everywhere that fails again: the back-off grows

  // So is a new socket of a known process whose descriptors grew in number.
  folder.open_socket(11, 1101);
  table.push_back(1101);
  folder.counts = {};
  pids = owners(table);
  EXPECT_EQ(pids[4], 11u);
  EXPECT_EQ(folder.counts.fds, 1);  // only process 11's folder

  // A socket on a descriptor number that a closed file freed leaves the count unchanged: it
  // waits for the end of the back-off, but is placed then.
  folder.processes[10].fds[0] = 1001;
  table.push_back(1001);
  std::size_t reads_until_found = 0;
  for (; reads_until_found <= SocketOwners::max_back_off; ++reads_until_found)
    if (owners(table)[5] == 10u) break;
  EXPECT_LE(reads_until_found, SocketOwners::max_back_off);

  // The unplaced socket is placed once its owner becomes readable.
  folder.processes[11].fds[7] = 99999;
  bool placed = false;
  for (std::size_t read = 0; read <= SocketOwners::max_back_off && !placed; ++read)
    placed = owners(table)[2] == 11u;
  EXPECT_TRUE(placed);
}

TEST_F(SocketOwnersTest, ExitedAndReusedProcessIdsAreNotTrusted) {
  folder.add(10, {1000, 1001});
  folder.add(11, {});
  std::vector<std::uint64_t> table = {1000, 1001};
  EXPECT_EQ(owners(table), (std::vector<std::uint32_t>{10, 10}));

  // Process 10 exits; its child 11 inherited one socket.
  folder.processes.erase(10);
  folder.processes[11].fds[3] = 1001;
  table = {1001};
  EXPECT_EQ(owners(table), (std::vector<std::uint32_t>{11}));

  // Id 11 now belongs to a newer process; the socket lives on in process 12.
  folder.processes.erase(11);
  folder.add(11, {}, 2);
  folder.add(12, {1001});
  EXPECT_EQ(owners(table), (std::vector<std::uint32_t>{12}));
}

}  // namespace
}  // namespace tarnwick::os::procfs
