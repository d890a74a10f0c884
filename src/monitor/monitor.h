#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/ip_addr.h"
#include "monitor/conn_index.h"
#include "monitor/conn_key.h"
#include "monitor/tcp_state.h"
#include "net/process_info.h"
#include "net/tcp_table.h"

namespace tarnwick {

struct Lookups;

using TimePoint = std::chrono::steady_clock::time_point;

// One program instance: a process id together with its executable name.
struct ProcessEntry {
  std::string name;  // as the snapshot spells it; "System" or "PID {}" when it has none
  std::optional<std::filesystem::path> path;
  std::uint32_t pid = 0;
  bool alive = true;  // false for good once a refresh no longer confirms the id and name
};

// One socket of a connection in the last refresh.
struct ConnSocket {
  SocketAddr local;
  TcpState state = TcpState::Unknown;
  friend bool operator==(const ConnSocket&, const ConnSocket&) = default;
};

// Everything seen for one ConnKey. Closed while `sockets` is empty.
struct Connection {
  std::vector<ConnSocket> sockets;
  TimePoint first_seen;
  TimePoint last_seen;
  SocketAddrSet local_addrs;  // never shrinks
  std::size_t process = 0;    // index into Monitor::processes
  std::uint16_t remote_port = 0;
  IpAddr remote_ip;  // IPv4-mapped addresses stored as IPv4

  bool is_open() const { return !sockets.empty(); }
};

// One row of either TCP table during a refresh.
struct TcpSocket {
  SocketAddr local;
  SocketAddr remote;
  std::uint32_t pid = 0;
  TcpState state = TcpState::Unknown;
};

// The operating-system calls of a refresh; tests replace them with made-up tables.
struct MonitorPlatform {
  std::function<TableBuffer(std::uint32_t family)> tcp_table;
  std::function<std::optional<ProcessNames>()> process_names;
  std::function<std::optional<std::filesystem::path>(std::uint32_t pid)> process_image_path;
  std::function<TimePoint()> now;
};

// The calls of the running system and its monotonic clock.
MonitorPlatform real_platform();

// The connection data of the application; used on the UI thread only.
struct Monitor {
  std::vector<ProcessEntry> processes;  // in order of first sighting; never shrinks
  std::vector<Connection> connections;  // in order of first sighting
  TimePoint started;
  std::unordered_map<std::uint32_t, std::size_t> pid_index;  // confirmed or created last refresh
  ConnIndex conn_index;  // rebuilt by the remove-closed operation
  std::uint64_t poll_count = 0;

  Monitor() : started(std::chrono::steady_clock::now()) {}
  explicit Monitor(TimePoint started) : started(started) {}

  // Brings the picture up to date from the system's tables and process list.
  void refresh(Lookups& lookups);
  void refresh(Lookups& lookups, const MonitorPlatform& platform);
};

}  // namespace tarnwick
