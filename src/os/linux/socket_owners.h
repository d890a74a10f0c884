#pragma once
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "os/linux/proc_folder.h"

namespace tarnwick::os::procfs {

// Finds the process that holds each socket inode. What one read learns is kept: a socket whose
// owner is known is confirmed through its process's start time alone, and only new sockets
// send the search through the processes' fd folders, where the descriptors that still hold a
// listed socket are not read again. A search that leaves sockets unplaced (other users'
// processes, sockets closed meanwhile) makes the next ones look only at new processes and at
// processes whose descriptors changed in number or lost a socket, until a back-off of reads
// has passed; the
// sockets it could not place are looked for again at the end of the back-off.
class SocketOwners {
 public:
  // `pids[i]` = the owner of `inodes[i]`: 0 for inode 0 and for a socket that no readable
  // process holds. `table` (0 or 1) keeps the sockets without owner of the two tables apart.
  void find(ProcFolder& folder, int table, const std::vector<std::uint64_t>& inodes,
            std::vector<std::uint32_t>& pids);

  // The longest back-off, in reads (two reads make one refresh of both tables).
  static constexpr std::uint64_t max_back_off = 20;
  // From this many socket descriptors on, a process's sockets of the other table count as
  // still there when the read just before listed them.
  static constexpr std::size_t many_sockets = 64;

 private:
  struct Process {
    std::uint64_t start_time = 0;
    std::uint64_t fd_count = 0;                                // when it was scanned
    std::vector<std::pair<std::uint32_t, std::uint64_t>> fds;  // socket descriptors, by number
    std::uint64_t last_new = 0;  // the last read in which it held a new socket
  };
  struct Owner {
    std::uint32_t pid = 0;
    std::uint64_t listed = 0;  // the last read whose table listed the socket; 0: none
    int table = 0;             // the table of that read
  };
  using Missing = std::unordered_map<std::uint64_t, bool>;  // inode -> found by the search

  bool still_running(ProcFolder& folder, std::uint32_t pid);
  void forget(std::uint32_t pid);
  bool still_listed(const Owner& o, bool trust_other) const;
  bool may_have_changed(ProcFolder& folder, std::uint32_t pid);
  void search(ProcFolder& folder, Missing& missing, bool everywhere);
  std::size_t scan_process(ProcFolder& folder, std::uint32_t pid, Missing& missing);

  std::unordered_map<std::uint64_t, Owner> owner_;
  std::unordered_map<std::uint32_t, Process> processes_;  // only processes that hold sockets
  // Sockets a search did not place, with the number of the read that last listed them.
  std::unordered_map<std::uint64_t, std::uint64_t> ownerless_[2];
  std::unordered_set<std::uint32_t> listed_;  // the processes of the last search's listing
  std::uint64_t reads_ = 0;
  std::uint64_t last_read_[2] = {};    // the number of each table's latest read
  int table_ = 0;                      // the table of the read under way
  std::uint64_t back_off_ = 0;         // reads between searches everywhere; 0 after a full success
  std::uint64_t next_everywhere_ = 0;  // the first read that may search everywhere again
  std::vector<std::uint32_t> fd_list_;
};

}  // namespace tarnwick::os::procfs
