#include "os/linux/socket_owners.h"

#include <algorithm>

namespace tarnwick::os::procfs {

void SocketOwners::find(ProcFolder& folder, int table, const std::vector<std::uint64_t>& inodes,
                        std::vector<std::uint32_t>& pids) {
  const std::uint64_t read = ++reads_;
  last_read_[table] = read;
  table_ = table;
  auto& ownerless = ownerless_[table];
  pids.assign(inodes.size(), 0);

  std::unordered_map<std::uint32_t, bool> checked;  // pid -> still the process that was scanned
  Missing missing;
  for (std::size_t i = 0; i < inodes.size(); ++i) {
    const std::uint64_t inode = inodes[i];
    if (inode == 0) continue;
    if (auto it = owner_.find(inode); it != owner_.end()) {
      it->second.listed = read;
      it->second.table = table;
      const std::uint32_t pid = it->second.pid;
      auto [c, fresh] = checked.try_emplace(pid, false);
      if (fresh) c->second = still_running(folder, pid);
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
  // Sockets that have gone leave the ownerless list; the others are looked for again once
  // the back-off has passed.
  std::erase_if(ownerless, [read](const auto& e) { return e.second != read; });
  const bool everywhere = read >= next_everywhere_;
  if (everywhere)
    for (const auto& [inode, listed] : ownerless) missing.emplace(inode, false);
  if (missing.empty()) return;

  search(folder, missing, everywhere);
  bool all_found = true;
  for (std::size_t i = 0; i < inodes.size(); ++i) {
    const std::uint64_t inode = inodes[i];
    if (pids[i] != 0 || inode == 0) continue;
    if (auto it = owner_.find(inode); it != owner_.end()) {
      pids[i] = it->second.pid;
      it->second.listed = read;
      it->second.table = table;
      ownerless.erase(inode);
    } else {
      ownerless[inode] = read;
      if (missing.count(inode)) all_found = false;
    }
  }
  if (!everywhere) return;
  back_off_ = all_found ? 0 : std::min(std::max<std::uint64_t>(back_off_ * 2, 2), max_back_off);
  next_everywhere_ = read + back_off_;
}

bool SocketOwners::still_running(ProcFolder& folder, std::uint32_t pid) {
  auto it = processes_.find(pid);
  if (it != processes_.end()) {
    auto start = folder.start_time(pid);
    if (start && *start == it->second.start_time) return true;
  }
  forget(pid);
  return false;
}

void SocketOwners::forget(std::uint32_t pid) {
  auto it = processes_.find(pid);
  if (it == processes_.end()) return;
  for (const auto& [fd, inode] : it->second.fds) {
    auto o = owner_.find(inode);
    if (o != owner_.end() && o->second.pid == pid) owner_.erase(o);
  }
  processes_.erase(it);
}

// Whether a known socket is still there: listed by this read, or by the read just before,
// of the other table (the monitor reads both in turn). The second is trusted only for
// processes with many sockets, whose links are costly to read again; a socket of the other
// table that closed since, its descriptor number taken by a new socket, is then found by the
// next search everywhere.
bool SocketOwners::still_listed(const Owner& o, bool trust_other) const {
  if (o.listed == 0) return false;
  if (o.listed == reads_) return true;
  return trust_other && o.table != table_ && o.listed == last_read_[o.table] &&
         o.listed + 1 == reads_;
}

// Short of a search everywhere, a known process is visited only when its descriptors changed
// in number or one of its listed sockets has gone (its descriptor number may hold a new one).
bool SocketOwners::may_have_changed(ProcFolder& folder, std::uint32_t pid) {
  const Process& p = processes_[pid];
  auto count = folder.fd_count(pid);
  if (!count || *count != p.fd_count) return true;
  const bool trust_other = p.fds.size() >= many_sockets;
  for (const auto& [fd, inode] : p.fds) {
    auto o = owner_.find(inode);
    if (o == owner_.end() || o->second.pid != pid) return true;
    // Sockets that no table lists (of other protocols) tell nothing.
    if (o->second.listed != 0 && !still_listed(o->second, trust_other)) return true;
  }
  return false;
}

void SocketOwners::search(ProcFolder& folder, Missing& missing, bool everywhere) {
  auto pids = folder.pids();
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
  // The likeliest owners of new sockets come first: processes started since the last search,
  // then those that hold sockets, above all those that opened some lately, then the rest.
  for (std::uint32_t pid : *pids)
    if (!listed_.count(pid) && !processes_.count(pid)) order.push_back(pid);
  if (!everywhere)
    std::erase_if(known, [&](std::uint32_t pid) { return !may_have_changed(folder, pid); });
  std::sort(known.begin(), known.end(), [this](std::uint32_t a, std::uint32_t b) {
    return processes_[a].last_new > processes_[b].last_new;
  });
  order.insert(order.end(), known.begin(), known.end());
  if (everywhere)
    for (std::uint32_t pid : *pids)
      if (listed_.count(pid) && !processes_.count(pid)) order.push_back(pid);
  listed_ = std::move(running);

  std::size_t left = 0;
  for (const auto& [inode, found] : missing) left += found ? 0 : 1;
  for (std::uint32_t pid : order) {
    if (left == 0) break;
    left -= scan_process(folder, pid, missing);
  }
}

// Reads the process's fd folder again, and the links of the descriptors that are new or no
// longer hold a listed socket; returns how many of the missing sockets it holds.
std::size_t SocketOwners::scan_process(ProcFolder& folder, std::uint32_t pid, Missing& missing) {
  auto start = folder.start_time(pid);
  if (!start) {
    forget(pid);
    return 0;
  }
  auto known = processes_.find(pid);
  if (known != processes_.end() && known->second.start_time != *start) {
    forget(pid);
    known = processes_.end();
  }
  const std::uint64_t count = folder.fd_count(pid).value_or(0);
  if (!folder.fds(pid, fd_list_)) {
    forget(pid);
    return 0;
  }
  std::sort(fd_list_.begin(), fd_list_.end());

  Process now{*start, count, {}, 0};
  const auto* old = known != processes_.end() ? &known->second.fds : nullptr;
  const bool trust_other = old && old->size() >= many_sockets;
  auto kept = old ? old->begin() : decltype(old->begin()){};
  for (std::uint32_t fd : fd_list_) {
    std::uint64_t inode = 0;
    if (old) {
      kept = std::lower_bound(kept, old->end(), fd,
                              [](const auto& e, std::uint32_t n) { return e.first < n; });
      if (kept != old->end() && kept->first == fd) {
        auto o = owner_.find(kept->second);
        if (o != owner_.end() && o->second.pid == pid && still_listed(o->second, trust_other))
          inode = kept->second;
      }
    }
    if (inode == 0) inode = folder.socket_of(pid, fd);
    if (inode != 0) now.fds.emplace_back(fd, inode);
  }

  std::size_t hits = 0;
  for (const auto& [fd, inode] : now.fds) {
    owner_.try_emplace(inode, Owner{pid, 0});
    if (auto m = missing.find(inode); m != missing.end() && !m->second) {
      m->second = true;
      ++hits;
    }
  }
  if (old) {
    // Sockets it no longer holds lose it as their owner.
    std::vector<std::uint64_t> held;
    held.reserve(now.fds.size());
    for (const auto& [fd, inode] : now.fds) held.push_back(inode);
    std::sort(held.begin(), held.end());
    for (const auto& [fd, inode] : *old) {
      if (std::binary_search(held.begin(), held.end(), inode)) continue;
      auto o = owner_.find(inode);
      if (o != owner_.end() && o->second.pid == pid) owner_.erase(o);
    }
    now.last_new = known->second.last_new;
  }
  if (hits) now.last_new = reads_;
  if (now.fds.empty())
    processes_.erase(pid);
  else
    processes_[pid] = std::move(now);
  return hits;
}

}  // namespace tarnwick::os::procfs
