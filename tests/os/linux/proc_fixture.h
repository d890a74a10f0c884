#pragma once
// A made-up process folder for the Linux layer (read through TARNWICK_PROC_ROOT): kernel TCP
// table text, per-process fd links named like the kernel's, stat, comm and exe files.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/scoped_env.h"
#include "support/temp_folder.h"

namespace tarnwick::test {

struct KernelSocket {
  const std::uint8_t* local;  // 4 or 16 bytes, network order
  std::uint16_t local_port;
  const std::uint8_t* remote;
  std::uint16_t remote_port;
  int state;  // the kernel's number
  std::uint64_t inode;
};

class ProcFixture {
 public:
  ProcFixture() : env_("TARNWICK_PROC_ROOT", folder_.path().string()) {
    std::filesystem::create_directories(root() / "net");
  }
  const std::filesystem::path& root() const { return folder_.path(); }

  // A table as the kernel prints it: every 32-bit word of an address in host byte order.
  void write_table(bool v6, const std::vector<KernelSocket>& sockets,
                   const std::string& extra_lines = "") {
    std::string text =
        "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  "
        "timeout inode\n";
    int sl = 0;
    for (const auto& s : sockets) {
      char line[400];
      std::snprintf(line, sizeof line,
                    "%4d: %s:%04X %s:%04X %02X 00000000:00000000 00:00000000 00000000  1000        "
                    "0 %llu 1 0000000000000000 20 4 30 10 -1\n",
                    sl++, hex(s.local, v6).c_str(), s.local_port, hex(s.remote, v6).c_str(),
                    s.remote_port, s.state, static_cast<unsigned long long>(s.inode));
      text += line;
    }
    text += extra_lines;
    write(root() / "net" / (v6 ? "tcp6" : "tcp"), text);
  }

  // A process with a start time (stat) and the socket inodes it holds as fd links.
  void add_process(std::uint32_t pid, std::uint64_t start_time,
                   const std::vector<std::uint64_t>& inodes) {
    auto dir = root() / std::to_string(pid);
    std::filesystem::create_directories(dir / "fd");
    write(dir / "stat", std::to_string(pid) + " (a (b) c) S 1 " + std::to_string(pid) + " " +
                            std::to_string(pid) + " 0 -1 4194560 0 0 0 0 0 0 0 0 20 0 1 0 " +
                            std::to_string(start_time) + " 1000 200\n");
    std::filesystem::create_symlink("/dev/null", dir / "fd" / "0");
    std::filesystem::create_symlink("pipe:[77]", dir / "fd" / "1");
    for (std::uint64_t inode : inodes) add_socket(pid, inode);
  }

  void add_socket(std::uint32_t pid, std::uint64_t inode) {
    auto fd = root() / std::to_string(pid) / "fd";
    int n = 3;
    while (std::filesystem::is_symlink(fd / std::to_string(n))) ++n;
    std::filesystem::create_symlink("socket:[" + std::to_string(inode) + "]",
                                    fd / std::to_string(n));
  }

  void remove_process(std::uint32_t pid) {
    std::filesystem::remove_all(root() / std::to_string(pid));
  }

  static void write(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  }

 private:
  static std::string hex(const std::uint8_t* bytes, bool v6) {
    std::string out;
    for (int w = 0; w < (v6 ? 4 : 1); ++w) {
      std::uint32_t word;
      std::memcpy(&word, bytes + 4 * w, 4);
      char buf[9];
      std::snprintf(buf, sizeof buf, "%08X", word);
      out += buf;
    }
    return out;
  }

  TempFolder folder_;
  ScopedEnv env_;
};

}  // namespace tarnwick::test
