#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace tarnwick::os::procfs {

// Finds the process that holds each socket inode. What one read learns is kept, so that a
// later read scans the processes' fd folders only for sockets it has not seen before; a
// process that has exited, or whose id now belongs to a newer process, is forgotten.
class SocketOwners {
 public:
  // `pids[i]` = the owner of `inodes[i]`: 0 for inode 0 and for a socket that no readable
  // process holds. `table` (0 or 1) keeps the sockets without owner of the two tables apart.
  void find(const std::string& root, int table, const std::vector<std::uint64_t>& inodes,
            std::vector<std::uint32_t>& pids);

 private:
  struct Process {
    std::uint64_t start_time = 0;
    std::vector<std::uint64_t> sockets;  // as found by its last scan
    std::uint64_t last_new = 0;          // the last read in which it held a new socket
  };

  bool still_running(std::uint32_t pid);
  void forget(std::uint32_t pid);
  void scan(std::unordered_map<std::uint64_t, bool>& missing);
  std::size_t scan_process(std::uint32_t pid, std::unordered_map<std::uint64_t, bool>& missing);

  std::string root_;
  std::unordered_map<std::uint64_t, std::uint32_t> owner_;
  std::unordered_map<std::uint32_t, Process> processes_;  // only processes that hold sockets
  // Sockets a full scan did not find, with the number of the read that last listed them.
  std::unordered_map<std::uint64_t, std::uint64_t> ownerless_[2];
  std::unordered_set<std::uint32_t> listed_;  // the processes of the last scan's listing
  std::uint64_t reads_ = 0;
  std::vector<char> link_;
};

}  // namespace tarnwick::os::procfs
