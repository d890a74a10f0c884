/*
 * Implements the process-folder reads used to match sockets to processes. Listing a process's
 * descriptors leaves its fd folder open, and resolving a descriptor of that same process then goes
 * through the open folder instead of a full path. One folder at most is held, so callers gain by
 * finishing one process before listing the next. That shared state changes without a lock.
 */
#include "os/linux/proc_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "os/linux/proc_files.h"

namespace tarnwick::os::procfs {

std::uint64_t socket_inode(const char* target, std::size_t len) {
  constexpr char prefix[] = "socket:[";
  constexpr std::size_t prefix_len = sizeof prefix - 1;
  // The shortest match is ten characters, "socket:[1]"; the nine of "socket:[]" hold no number.
  if (len <= prefix_len + 1 || std::memcmp(target, prefix, prefix_len) != 0 ||
      target[len - 1] != ']')
    return 0;
  std::uint64_t inode = 0;
  // Ends before the closing bracket, which was checked above.
  for (std::size_t i = prefix_len; i + 1 < len; ++i) {
    if (target[i] < '0' || target[i] > '9') return 0;
    inode = inode * 10 + unsigned(target[i] - '0');
  }
  return inode;
}

RealProcFolder::~RealProcFolder() {
  close_dir();
}

void RealProcFolder::close_dir() {
  if (dir_fd_ >= 0) close(dir_fd_);
  // The -1 marks that no folder is held, so closing again does nothing.
  dir_fd_ = -1;
}

std::optional<std::vector<std::uint32_t>> RealProcFolder::pids() {
  return list_pids(root_);
}

std::optional<std::uint64_t> RealProcFolder::start_time(std::uint32_t pid) {
  return procfs::start_time(root_, pid);
}

std::optional<std::uint64_t> RealProcFolder::fd_count(std::uint32_t pid) {
  struct stat st;
  if (stat((root_ + "/" + std::to_string(pid) + "/fd").c_str(), &st) != 0) return std::nullopt;
  return std::uint64_t(st.st_size);
}

bool RealProcFolder::fds(std::uint32_t pid, std::vector<std::uint32_t>& out) {
  out.clear();
  // Dropped before the new folder is tried: if that fails, `socket_of` finds no open folder and
  // uses full paths.
  close_dir();
  const std::string path = root_ + "/" + std::to_string(pid) + "/fd";
  int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  // closedir also closes the descriptor its DIR was made from, so the listing gets a duplicate and
  // `fd` stays open for `socket_of`.
  DIR* dir = fdopendir(dup(fd));
  if (!dir) {
    close(fd);
    return false;
  }
  while (const dirent* e = readdir(dir)) {
    const char* p = e->d_name;
    // Skips "." and "..", but unlike a pid, descriptor 0 is valid.
    if (*p < '0' || *p > '9') continue;
    std::uint64_t n = 0;
    for (; *p >= '0' && *p <= '9' && n <= UINT32_MAX; ++p) n = n * 10 + unsigned(*p - '0');
    if (*p == '\0' && n <= UINT32_MAX) out.push_back(std::uint32_t(n));
  }
  closedir(dir);
  dir_fd_ = fd;
  dir_pid_ = pid;
  return true;
}

std::uint64_t RealProcFolder::socket_of(std::uint32_t pid, std::uint32_t fd) {
  char target[64];
  const std::string name = std::to_string(fd);
  ssize_t n;
  if (dir_fd_ >= 0 && dir_pid_ == pid) {
    n = readlinkat(dir_fd_, name.c_str(), target, sizeof target);
  } else {
    const std::string path = root_ + "/" + std::to_string(pid) + "/fd/" + name;
    n = readlink(path.c_str(), target, sizeof target);
  }
  // A full buffer may hold a cut target; socket links are far shorter than 64 bytes.
  if (n <= 0 || std::size_t(n) >= sizeof target) return 0;
  return socket_inode(target, std::size_t(n));
}

}  // namespace tarnwick::os::procfs
