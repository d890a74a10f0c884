#pragma once
#include <vector>

#include "os/linux/proc_net_tcp.h"

namespace tarnwick::os::procfs {

// The kernel's TCP sockets of one family through a sock_diag netlink dump (much cheaper than
// the text of /proc/net/tcp on a busy machine). False when the kernel offers no such dump.
bool sock_diag_tcp(bool v6, std::vector<KernelTcpRow>& rows);

}  // namespace tarnwick::os::procfs
