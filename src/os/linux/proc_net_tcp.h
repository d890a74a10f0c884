#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

namespace tarnwick::os::procfs {

// One socket line of net/tcp or net/tcp6 as the kernel writes it.
struct KernelTcpRow {
  std::uint8_t state = 0;            // the kernel's TCP state number
  std::uint8_t local_addr[16] = {};  // bytes in network order; IPv4 uses the first four
  std::uint16_t local_port = 0;
  std::uint8_t remote_addr[16] = {};
  std::uint16_t remote_port = 0;
  std::uint64_t inode = 0;  // 0 for sockets no process holds (TIME_WAIT, SYN_RECV)
};

// The socket lines of the file's text (the heading line and malformed lines are skipped).
// `addr_bytes` is 4 for net/tcp and 16 for net/tcp6.
void parse_proc_net_tcp(std::string_view text, int addr_bytes, std::vector<KernelTcpRow>& rows);

// The Windows state number (MIB_TCP_STATE) of a kernel TCP state; 0 for one it does not know.
std::uint32_t windows_tcp_state(std::uint8_t kernel_state);

}  // namespace tarnwick::os::procfs
