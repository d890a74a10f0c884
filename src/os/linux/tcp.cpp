#include "os/tcp.h"

#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "os/linux/proc_files.h"
#include "os/linux/proc_net_tcp.h"
#include "os/linux/sock_diag.h"
#include "os/linux/socket_owners.h"

namespace tarnwick::os {

namespace {

constexpr std::uint32_t error_invalid_parameter = 87;
constexpr std::uint32_t error_not_supported = 50;

// The rows of a read that answered "buffer too small" serve the caller's retry, which follows
// at once, so that one table costs one pass over the kernel's sockets.
constexpr auto kept_rows_life = std::chrono::seconds(1);

// What one read keeps for the next: the socket owners, the rows for a retry, the buffers.
struct TcpReader {
  std::mutex mutex;
  procfs::SocketOwners owners;
  std::unique_ptr<procfs::RealProcFolder> folder;  // of the root the owners were found in
  std::string owners_root;
  std::string text;
  std::vector<procfs::KernelTcpRow> rows;
  bool kept = false;  // `rows` are those of a too-small answer
  bool kept_v6 = false;
  std::string kept_root;
  std::chrono::steady_clock::time_point kept_at;
  std::vector<std::uint64_t> inodes;
  std::vector<std::uint32_t> pids;
};

// The kernel's sockets from a netlink dump; from the text files when TARNWICK_PROC_ROOT names
// a folder (fixtures) or when the kernel offers no dump.
bool read_rows(TcpReader& r, const std::string& root, bool v6) {
  if (!procfs::proc_root_is_set() && procfs::sock_diag_tcp(v6, r.rows)) return true;
  if (!procfs::read_file(root + (v6 ? "/net/tcp6" : "/net/tcp"), r.text)) return false;
  procfs::parse_proc_net_tcp(r.text, v6 ? 16 : 4, r.rows);
  return true;
}

TcpReader& reader() {
  static TcpReader r;
  return r;
}

// The port field of a row: the port in network byte order in the low 16 bits.
std::uint32_t port_field(std::uint16_t port) {
  return std::uint32_t((port >> 8) | ((port & 0xff) << 8));
}

void put(unsigned char*& out, std::uint32_t word) {
  std::memcpy(out, &word, 4);
  out += 4;
}

void put_bytes(unsigned char*& out, const std::uint8_t* bytes, std::size_t n) {
  std::memcpy(out, bytes, n);
  out += n;
}

}  // namespace

std::uint32_t get_extended_tcp_table(void* table, std::uint32_t* size, bool order,
                                     std::uint32_t family, std::uint32_t table_class,
                                     std::uint32_t reserved) {
  if (!size || table_class != tcp_table_owner_pid_all || reserved != 0 ||
      (family != af_inet && family != af_inet6))
    return error_invalid_parameter;
  // The kernel lists sockets in its hash order; a sorted table is not offered here.
  if (order) return error_not_supported;

  const bool v6 = family == af_inet6;
  const std::string root = procfs::proc_root();
  TcpReader& r = reader();
  std::lock_guard lock(r.mutex);
  const auto now = std::chrono::steady_clock::now();
  const bool reuse =
      r.kept && r.kept_v6 == v6 && r.kept_root == root && now - r.kept_at < kept_rows_life;
  r.kept = false;
  if (!reuse && !read_rows(r, root, v6)) return error_not_supported;

  const std::size_t row_bytes = v6 ? 56 : 24;
  const std::uint64_t needed = 4 + r.rows.size() * std::uint64_t(row_bytes);
  if (needed > UINT32_MAX) return error_not_supported;
  if (!table || *size < needed) {
    *size = std::uint32_t(needed);
    r.kept = true;
    r.kept_v6 = v6;
    r.kept_root = root;
    if (!reuse) r.kept_at = now;  // kept rows never outlive the read that made them
    return error_insufficient_buffer;
  }

  r.inodes.resize(r.rows.size());
  for (std::size_t i = 0; i < r.rows.size(); ++i) r.inodes[i] = r.rows[i].inode;
  if (!r.folder || r.owners_root != root) {
    r.owners = {};
    r.folder = std::make_unique<procfs::RealProcFolder>(root);
    r.owners_root = root;
  }
  r.owners.find(*r.folder, v6 ? 1 : 0, r.inodes, r.pids);

  auto* out = static_cast<unsigned char*>(table);
  put(out, std::uint32_t(r.rows.size()));
  for (std::size_t i = 0; i < r.rows.size(); ++i) {
    const procfs::KernelTcpRow& row = r.rows[i];
    const std::uint32_t state = procfs::windows_tcp_state(row.state);
    if (v6) {
      put_bytes(out, row.local_addr, 16);
      put(out, 0);  // scope id
      put(out, port_field(row.local_port));
      put_bytes(out, row.remote_addr, 16);
      put(out, 0);
      put(out, port_field(row.remote_port));
      put(out, state);
      put(out, r.pids[i]);
    } else {
      put(out, state);
      put_bytes(out, row.local_addr, 4);
      put(out, port_field(row.local_port));
      put_bytes(out, row.remote_addr, 4);
      put(out, port_field(row.remote_port));
      put(out, r.pids[i]);
    }
  }
  return 0;
}

}  // namespace tarnwick::os
