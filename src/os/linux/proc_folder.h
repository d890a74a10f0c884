#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tarnwick::os::procfs {

// The reads of the process folder that the search for socket owners makes, one call each;
// a test counts them through a fake.
class ProcFolder {
 public:
  virtual ~ProcFolder() = default;
  // The ids of the running processes; nothing when the folder cannot be read.
  virtual std::optional<std::vector<std::uint32_t>> pids() = 0;
  // Field 22 of the process's stat file; nothing when the process has gone.
  virtual std::optional<std::uint64_t> start_time(std::uint32_t pid) = 0;
  // The size of the process's fd folder, which the kernel gives as the number of open
  // descriptors; nothing when it cannot be read.
  virtual std::optional<std::uint64_t> fd_count(std::uint32_t pid) = 0;
  // The descriptor numbers of the process's fd folder; false when it cannot be read.
  virtual bool fds(std::uint32_t pid, std::vector<std::uint32_t>& out) = 0;
  // The inode of the socket behind one descriptor; 0 when it is no socket or has gone.
  virtual std::uint64_t socket_of(std::uint32_t pid, std::uint32_t fd) = 0;
};

// The real folder (/proc, or a fixture's copy of it).
class RealProcFolder final : public ProcFolder {
 public:
  explicit RealProcFolder(std::string root) : root_(std::move(root)) {}
  ~RealProcFolder() override;
  RealProcFolder(const RealProcFolder&) = delete;
  RealProcFolder& operator=(const RealProcFolder&) = delete;

  std::optional<std::vector<std::uint32_t>> pids() override;
  std::optional<std::uint64_t> start_time(std::uint32_t pid) override;
  std::optional<std::uint64_t> fd_count(std::uint32_t pid) override;
  bool fds(std::uint32_t pid, std::vector<std::uint32_t>& out) override;
  std::uint64_t socket_of(std::uint32_t pid, std::uint32_t fd) override;

 private:
  void close_dir();

  std::string root_;
  // The fd folder that `fds` read last stays open, so that its links are read relative to it.
  int dir_fd_ = -1;
  std::uint32_t dir_pid_ = 0;
};

// The inode of a link target "socket:[12345]"; 0 for anything else.
std::uint64_t socket_inode(const char* target, std::size_t len);

}  // namespace tarnwick::os::procfs
