#include "os/process.h"

#include <algorithm>
#include <string>

#include "base/utf.h"
#include "os/linux/proc_files.h"

namespace tarnwick::os {

namespace {

// The executable's file name when its link can be read, else the kernel's short name.
std::optional<std::string> exe_name(const std::string& root, std::uint32_t pid) {
  if (auto path = procfs::exe_path(root, pid)) {
    std::size_t slash = path->rfind('/');
    std::string name = slash == std::string::npos ? *path : path->substr(slash + 1);
    if (!name.empty()) return name;
  }
  std::string comm;
  if (!procfs::read_file(root + "/" + std::to_string(pid) + "/comm", comm)) return std::nullopt;
  while (!comm.empty() && comm.back() == '\n') comm.pop_back();
  return comm;
}

}  // namespace

std::optional<std::vector<ProcessSnapshotEntry>> process_snapshot() {
  const std::string root = procfs::proc_root();
  auto pids = procfs::list_pids(root);
  if (!pids) return std::nullopt;
  std::vector<ProcessSnapshotEntry> entries;
  entries.reserve(pids->size());
  for (std::uint32_t pid : *pids) {
    auto name = exe_name(root, pid);
    if (!name) continue;  // gone since the folder was listed
    ProcessSnapshotEntry e;
    e.pid = pid;
    std::u16string units = utf8_to_utf16z(*name);
    // Like szExeFile: cut to 260 units, ended by a 0 unit only when shorter.
    std::copy_n(units.begin(), std::min(units.size() - 1, max_path_units), e.exe_file.begin());
    entries.push_back(e);
  }
  return entries;
}

bool query_full_process_image_name(std::uint32_t pid, char16_t* buffer, std::uint32_t* size) {
  if (!buffer || !size) return false;
  auto path = procfs::exe_path(procfs::proc_root(), pid);
  if (!path) return false;
  std::u16string units = utf8_to_utf16z(*path);  // ends with the 0 unit
  if (units.size() > *size) return false;
  std::copy(units.begin(), units.end(), buffer);
  *size = std::uint32_t(units.size() - 1);
  return true;
}

}  // namespace tarnwick::os
