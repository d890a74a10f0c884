/*
 * Tries a TCP connection within a time limit and reports only the outcome; the socket is closed
 * again on return. The connect is started in non-blocking mode and select waits for it, so the
 * caller's limit applies and not the system's. Errors go through from_error, which gives refusal
 * and timeout their own status and attaches the system's text to the others.
 */
#include "os/connect.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <algorithm>
#include <cstring>

#include "base/utf.h"
#include "os/windows/socket_address.h"

namespace tarnwick::os {

namespace {

// Winsock is started once per process and stays started.
bool winsock_ready() {
  static const bool ready = [] {
    WSADATA data;
    return WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }();
  return ready;
}

std::string system_message(int code) {
  wchar_t* text = nullptr;
  // With FORMAT_MESSAGE_ALLOCATE_BUFFER the system stores the address of its own buffer through
  // this argument, hence the cast; LocalFree must release it.
  DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, DWORD(code), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string message;
  if (length && text)
    message = utf16_to_utf8(std::u16string_view(reinterpret_cast<char16_t*>(text), length));
  if (text) LocalFree(text);
  return message;
}

ConnectResult outcome(ConnectStatus status) {
  return {status, 0, {}};
}

ConnectResult from_error(int code) {
  if (code == WSAECONNREFUSED) return outcome(ConnectStatus::refused);
  if (code == WSAETIMEDOUT) return outcome(ConnectStatus::timed_out);
  return {ConnectStatus::failed, code, system_message(code)};
}

// Closes the socket on each way out of tcp_connect. A returned error code is read before the
// destructor runs, so closesocket cannot change it.
struct Socket {
  SOCKET s;
  ~Socket() {
    if (s != INVALID_SOCKET) closesocket(s);
  }
};

}  // namespace

ConnectResult tcp_connect(const SocketAddr& to, std::chrono::milliseconds timeout) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + timeout;
  if (!winsock_ready()) return from_error(WSANOTINITIALISED);

  const NativeSocketAddr address = native_socket_addr(to);
  Socket s{socket(address.family(), SOCK_STREAM, IPPROTO_TCP)};
  if (s.s == INVALID_SOCKET) return from_error(WSAGetLastError());
  u_long non_blocking = 1;
  if (ioctlsocket(s.s, FIONBIO, &non_blocking) != 0) return from_error(WSAGetLastError());
  if (connect(s.s, address.get(), address.length) == 0) return outcome(ConnectStatus::connected);
  if (int code = WSAGetLastError(); code != WSAEWOULDBLOCK) return from_error(code);

  // Writable: connected; in the exception set: the connect failed.
  for (;;) {
    // Rounded up, so 0.3 ms left still waits 1 ms instead of counting as expired.
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return outcome(ConnectStatus::timed_out);
    // The sets are rebuilt each round because select overwrites them.
    fd_set writable, failed;
    FD_ZERO(&writable);
    FD_ZERO(&failed);
    FD_SET(s.s, &writable);
    FD_SET(s.s, &failed);
    // 1500 ms becomes 1 s and 500000 microseconds.
    timeval wait{long(left / 1000), long(left % 1000) * 1000};
    int n = select(0, nullptr, &writable, &failed, &wait);
    if (n < 0) return from_error(WSAGetLastError());
    if (n == 0) continue;
    if (FD_ISSET(s.s, &failed)) {
      int code = 0;
      int size = sizeof code;
      if (getsockopt(s.s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&code), &size) != 0)
        code = WSAGetLastError();
      return from_error(code);
    }
    return outcome(ConnectStatus::connected);
  }
}

}  // namespace tarnwick::os
