/*
 * Asks the kernel over a netlink socket for its TCP sockets of one address family and turns each
 * reply record into a row. One request starts the dump; the answer arrives as a run of datagrams,
 * each holding several messages, and only the closing NLMSG_DONE makes the result count. Each
 * failure return leaves `rows` empty, so a caller can't mistake a partial list for a whole one.
 */
#include "os/linux/sock_diag.h"

#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tarnwick::os::procfs {

namespace {

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) close(fd_);
  }
  // A copy would close the same descriptor a second time, perhaps after its number had been
  // reused.
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

KernelTcpRow row_of(const inet_diag_msg& m, bool v6) {
  KernelTcpRow row;
  row.state = m.idiag_state;
  // IPv4 fills only the first 4 of the 16 address bytes. Addresses stay in network order, while
  // the ports below become host order.
  std::memcpy(row.local_addr, m.id.idiag_src, v6 ? 16 : 4);
  std::memcpy(row.remote_addr, m.id.idiag_dst, v6 ? 16 : 4);
  row.local_port = ntohs(m.id.idiag_sport);
  row.remote_port = ntohs(m.id.idiag_dport);
  row.inode = m.idiag_inode;
  return row;
}

}  // namespace

bool sock_diag_tcp(bool v6, std::vector<KernelTcpRow>& rows) {
  rows.clear();
  Fd fd(socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG));
  if (fd.get() < 0) return false;

  struct {
    nlmsghdr header;
    inet_diag_req_v2 request;
  } message{};
  message.header.nlmsg_len = sizeof message;
  message.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
  message.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
  message.header.nlmsg_seq = 1;
  message.request.sdiag_family = v6 ? AF_INET6 : AF_INET;
  message.request.sdiag_protocol = IPPROTO_TCP;
  message.request.idiag_states = ~0u;  // every state, TIME_WAIT and SYN_RECV included
  sockaddr_nl kernel{};
  kernel.nl_family = AF_NETLINK;
  if (sendto(fd.get(), &message, sizeof message, 0, reinterpret_cast<sockaddr*>(&kernel),
             sizeof kernel) != ssize_t(sizeof message))
    return false;

  // Static storage keeps 64 KiB off the stack, and one buffer per thread lets threads dump at the
  // same time.
  alignas(nlmsghdr) static thread_local char buffer[65536];
  for (;;) {
    ssize_t n = recv(fd.get(), buffer, sizeof buffer, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      rows.clear();
      return false;
    }
    if (n == 0) break;
    int left = int(n);
    for (auto* h = reinterpret_cast<nlmsghdr*>(buffer); NLMSG_OK(h, left);
         h = NLMSG_NEXT(h, left)) {
      if (h->nlmsg_type == NLMSG_DONE) return true;
      if (h->nlmsg_type == NLMSG_ERROR) {
        rows.clear();
        return false;
      }
      // The length check guarantees that the copy below stays inside the message.
      if (h->nlmsg_type != SOCK_DIAG_BY_FAMILY ||
          h->nlmsg_len < NLMSG_LENGTH(sizeof(inet_diag_msg)))
        continue;
      inet_diag_msg m;
      std::memcpy(&m, NLMSG_DATA(h), sizeof m);
      rows.push_back(row_of(m, v6));
    }
  }
  // Reached when the stream ended before NLMSG_DONE, so the rows so far may be incomplete.
  rows.clear();
  return false;
}

}  // namespace tarnwick::os::procfs
