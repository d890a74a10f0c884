/*
 * Opens a non-blocking socket, starts the connect and polls for writability until a deadline fixed
 * on entry, so that interruptions cannot stretch the wait. Error numbers pass through one mapping
 * that separates refusal and timeout from other failures. The socket's owner closes it on every
 * return path.
 */
#include "os/connect.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

#include "os/linux/socket_address.h"

namespace tarnwick::os {

namespace {

std::string error_text(int code) {
  char buffer[256];
  // The GNU variant: returns either `buffer` or a static text.
  return strerror_r(code, buffer, sizeof buffer);
}

ConnectResult outcome(ConnectStatus status) {
  return {status, 0, {}};
}

ConnectResult from_error(int code) {
  if (code == ECONNREFUSED) return outcome(ConnectStatus::refused);
  if (code == ETIMEDOUT) return outcome(ConnectStatus::timed_out);
  return {ConnectStatus::failed, code, error_text(code)};
}

struct Socket {
  int fd;
  ~Socket() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

ConnectResult tcp_connect(const SocketAddr& to, std::chrono::milliseconds timeout) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + timeout;

  const NativeSocketAddr address = native_socket_addr(to);
  Socket s{::socket(address.family(), SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0)};
  if (s.fd < 0) return from_error(errno);
  if (::connect(s.fd, address.get(), address.length) == 0) return outcome(ConnectStatus::connected);
  // An interrupted non-blocking connect goes on in the background like one in progress.
  if (errno != EINPROGRESS && errno != EINTR) return from_error(errno);

  pollfd p{s.fd, POLLOUT, 0};
  for (;;) {
    // Rounds up, so 0.3 ms left polls for 1 ms; rounding down would give 0 and report the timeout
    // early. An interrupted or expired poll comes back here and the remaining time is computed
    // again.
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return outcome(ConnectStatus::timed_out);
    int n = ::poll(&p, 1, int(std::min<long long>(left, INT_MAX)));
    if (n > 0) break;
    if (n < 0 && errno != EINTR) return from_error(errno);
  }

  // Writable means finished, not connected: a refused attempt also ends the poll, and its code is
  // found in SO_ERROR.
  int error = 0;
  socklen_t error_length = sizeof error;
  if (::getsockopt(s.fd, SOL_SOCKET, SO_ERROR, &error, &error_length) != 0)
    return from_error(errno);
  if (error != 0) return from_error(error);
  return outcome(ConnectStatus::connected);
}

}  // namespace tarnwick::os
