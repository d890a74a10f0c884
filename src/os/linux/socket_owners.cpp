#include "os/linux/socket_owners.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <unordered_set>

#include "os/linux/proc_files.h"

namespace tarnwick::os::procfs {

namespace {

// The inode of a link target "socket:[12345]"; 0 for anything else.
std::uint64_t socket_inode(const char* target, std::size_t len) {
  constexpr char prefix[] = "socket:[";
  constexpr std::size_t prefix_len = sizeof prefix - 1;
  if (len <= prefix_len + 1 || std::memcmp(target, prefix, prefix_len) != 0 ||
      target[len - 1] != ']')
    return 0;
  std::uint64_t inode = 0;
  for (std::size_t i = prefix_len; i + 1 < len; ++i) {
    if (target[i] < '0' || target[i] > '9') return 0;
    inode = inode * 10 + unsigned(target[i] - '0');
  }
  return inode;
}

}  // namespace

void SocketOwners::find(const std::string& root, int table,
                        const std::vector<std::uint64_t>& inodes,
                        std::vector<std::uint32_t>& pids) {
  if (root != root_) {
    owner_.clear();
    processes_.clear();
    ownerless_[0].clear();
    ownerless_[1].clear();
    listed_.clear();
    root_ = root;
  }
  const std::uint64_t read = ++reads_;
  auto& ownerless = ownerless_[table];
  pids.assign(inodes.size(), 0);

  std::unordered_map<std::uint32_t, bool> checked;  // pid -> still the process that was scanned
  std::unordered_map<std::uint64_t, bool> missing;  // inode -> found by the scan
  for (std::size_t i = 0; i < inodes.size(); ++i) {
    std::uint64_t inode = inodes[i];
    if (inode == 0) continue;
    if (auto it = owner_.find(inode); it != owner_.end()) {
      std::uint32_t pid = it->second;
      auto [c, fresh] = checked.try_emplace(pid, false);
      if (fresh) c->second = still_running(pid);
      if (c->second) {
        pids[i] = pid;
        continue;
      }
    }
    if (auto it = ownerless.find(inode); it != ownerless.end()) {
      it->second = read;
      continue;
    }
    missing.emplace(inode, false);
  }

  if (!missing.empty()) {
    scan(missing);
    // The scan may also have come across sockets that an earlier one could not place.
    for (std::size_t i = 0; i < inodes.size(); ++i) {
      std::uint64_t inode = inodes[i];
      if (pids[i] != 0 || inode == 0) continue;
      if (auto it = owner_.find(inode); it != owner_.end()) {
        pids[i] = it->second;
        ownerless.erase(inode);
      } else {
        ownerless[inode] = read;
      }
    }
  }
  // Sockets that have gone leave the ownerless list.
  std::erase_if(ownerless, [read](const auto& e) { return e.second != read; });
}

bool SocketOwners::still_running(std::uint32_t pid) {
  auto it = processes_.find(pid);
  if (it != processes_.end()) {
    auto start = start_time(root_, pid);
    if (start && *start == it->second.start_time) return true;
  }
  forget(pid);
  return false;
}

void SocketOwners::forget(std::uint32_t pid) {
  auto it = processes_.find(pid);
  if (it == processes_.end()) return;
  for (std::uint64_t inode : it->second.sockets) {
    auto o = owner_.find(inode);
    if (o != owner_.end() && o->second == pid) owner_.erase(o);
  }
  processes_.erase(it);
}

void SocketOwners::scan(std::unordered_map<std::uint64_t, bool>& missing) {
  auto pids = list_pids(root_);
  if (!pids) return;
  std::unordered_set<std::uint32_t> running(pids->begin(), pids->end());
  std::vector<std::uint32_t> gone, known, order;
  for (const auto& [pid, process] : processes_) {
    if (running.count(pid))
      known.push_back(pid);
    else
      gone.push_back(pid);
  }
  for (std::uint32_t pid : gone) forget(pid);
  // The likeliest owners of new sockets come first: processes started since the last scan,
  // then those that hold sockets, above all those that opened some lately, then the rest.
  for (std::uint32_t pid : *pids)
    if (!listed_.count(pid) && !processes_.count(pid)) order.push_back(pid);
  std::sort(known.begin(), known.end(), [this](std::uint32_t a, std::uint32_t b) {
    return processes_[a].last_new > processes_[b].last_new;
  });
  order.insert(order.end(), known.begin(), known.end());
  for (std::uint32_t pid : *pids)
    if (listed_.count(pid) && !processes_.count(pid)) order.push_back(pid);
  listed_ = std::move(running);

  std::size_t left = missing.size();
  for (std::uint32_t pid : order) {
    left -= scan_process(pid, missing);
    if (left == 0) break;
  }
}

// Reads the process's fd folder afresh; returns how many of the missing sockets it holds.
std::size_t SocketOwners::scan_process(std::uint32_t pid,
                                       std::unordered_map<std::uint64_t, bool>& missing) {
  auto start = start_time(root_, pid);
  if (!start) {
    forget(pid);
    return 0;
  }
  std::string dir_path = root_ + "/" + std::to_string(pid) + "/fd";
  DIR* dir = opendir(dir_path.c_str());
  if (!dir) {
    forget(pid);
    return 0;
  }
  std::vector<std::uint64_t> sockets;
  if (link_.size() < 64) link_.resize(64);
  int fd = dirfd(dir);
  while (const dirent* e = readdir(dir)) {
    if (e->d_name[0] == '.') continue;
    ssize_t n = readlinkat(fd, e->d_name, link_.data(), link_.size());
    if (n <= 0) continue;
    if (std::uint64_t inode = socket_inode(link_.data(), std::size_t(n))) sockets.push_back(inode);
  }
  closedir(dir);

  auto known = processes_.find(pid);
  const std::uint64_t last_new = known == processes_.end() ? 0 : known->second.last_new;
  forget(pid);
  if (sockets.empty()) return 0;
  std::size_t hits = 0;
  for (std::uint64_t inode : sockets) {
    owner_.try_emplace(inode, pid);
    if (auto m = missing.find(inode); m != missing.end() && !m->second) {
      m->second = true;
      ++hits;
    }
  }
  processes_[pid] = Process{*start, std::move(sockets), hits ? reads_ : last_new};
  return hits;
}

}  // namespace tarnwick::os::procfs
