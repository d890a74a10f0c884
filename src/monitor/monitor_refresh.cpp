#include <string>

#include "base/unicode.h"
#include "lookup/lookup_cache.h"
#include "monitor/monitor.h"

namespace tarnwick {

namespace {

constexpr std::uint32_t system_pid = 4;

SocketAddr v4_addr(const std::uint8_t* octets, std::uint32_t port_field) {
  return {IpAddr::v4(octets[0], octets[1], octets[2], octets[3]), port_of(port_field), 0, 0};
}

// IPv4-mapped addresses become IPv4; flow info and scope stay 0.
SocketAddr v6_addr(const std::uint8_t* bytes, std::uint32_t port_field) {
  std::array<std::uint8_t, 16> octets;
  std::copy(bytes, bytes + 16, octets.begin());
  return {IpAddr::v6(octets).to_canonical(), port_of(port_field), 0, 0};
}

// The rows of both tables as sockets, IPv4 rows first, each table in its own order.
struct TableSockets {
  TableBuffer v4;
  TableBuffer v6;
  std::size_t n4 = ipv4_row_count(v4);
  std::size_t n6 = ipv6_row_count(v6);

  std::size_t size() const { return n4 + n6; }
  TcpSocket operator[](std::size_t i) const {
    if (i < n4) {
      const TcpRow row = ipv4_row(v4, i);
      return {v4_addr(row.local_addr, row.local_port), v4_addr(row.remote_addr, row.remote_port),
              row.pid, tcp_state_from_number(row.state)};
    }
    const TcpRow row = ipv6_row(v6, i - n4);
    return {v6_addr(row.local_addr, row.local_port), v6_addr(row.remote_addr, row.remote_port),
            row.pid, tcp_state_from_number(row.state)};
  }
};

bool is_unspecified_or_loopback(const IpAddr& ip) {
  if (ip.is_v4()) return ip.bytes[0] == 127 || same_ip(ip, IpAddr::v4(0, 0, 0, 0));
  static const IpAddr any6 = IpAddr::v6({});
  static const IpAddr loopback6 = IpAddr::v6({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1});
  return same_ip(ip, any6) || same_ip(ip, loopback6);
}

// Listening sockets, lingering closes and local-only traffic are not connections to show.
bool is_skipped(const TcpSocket& s) {
  return s.pid == 0 || s.state == TcpState::Listen || s.state == TcpState::TimeWait ||
         s.remote.port == 0 || is_unspecified_or_loopback(s.remote.ip);
}

}  // namespace

void Monitor::refresh(Lookups& lookups, const MonitorPlatform& platform) {
  const TimePoint now = platform.now();
  ++poll_count;

  // Rows become sockets as they are applied; a list of them all would only be read once.
  const TableSockets sockets{platform.tcp_table(os::af_inet), platform.tcp_table(os::af_inet6)};

  ProcessNames names;
  if (auto snapshot = platform.process_names()) {
    names = std::move(*snapshot);
    names.try_emplace(system_pid, "System");
  }

  // Only entries in pid_index can be alive, so confirming those covers every entry.
  std::erase_if(pid_index, [&](const auto& item) {
    ProcessEntry& entry = processes[item.second];
    auto found = names.find(item.first);
    entry.alive = found != names.end() && eq_ignore_ascii_case(found->second, entry.name);
    return !entry.alive;
  });

  // The sockets lists are emptied lazily: each connection's new sockets overwrite the old
  // ones in place and the rest is cut off at the end. A socket whose local endpoint sits where
  // it sat last time is already in local_addrs, which spares the set lookup in steady state.
  std::vector<std::uint32_t> filled(connections.size(), 0);

  // The applied rows pass through stages a few rows apart, so that each stage finds in the
  // cache what an earlier one asked the memory for: the index slot, the index entry, the
  // connection record, its sockets. Each stage takes the rows in table order, so program
  // instances, connections and lookup requests come in the order of one plain pass.
  constexpr std::size_t gap = 4;
  constexpr std::size_t ring_size = 32;  // a power of two above the 4 gaps in flight
  struct InFlight {
    TcpSocket socket;
    ConnKey key;
    std::size_t hash = 0;
    std::size_t conn = 0;
  };
  std::array<InFlight, ring_size> ring;

  auto find_process = [&](const TcpSocket& s) {
    auto [pid_it, new_process] = pid_index.try_emplace(s.pid, processes.size());
    if (new_process) {
      ProcessEntry entry;
      auto found = names.find(s.pid);
      entry.name = found != names.end() ? found->second : "PID " + std::to_string(s.pid);
      if (s.pid != system_pid) entry.path = platform.process_image_path(s.pid);
      if (entry.path && lookups.icons_requested.insert(*entry.path).second)
        lookups.icon_tx.send(*entry.path);  // a closed icon queue just loses the request
      entry.pid = s.pid;
      entry.alive = true;
      processes.push_back(std::move(entry));
    }
    return pid_it->second;
  };

  auto find_connection = [&](InFlight& f) {
    auto [conn_pos, new_conn] = conn_index.try_emplace(f.key, connections.size(), f.hash);
    f.conn = conn_pos;
    if (new_conn) {
      lookups.request(f.key.remote_ip);
      Connection conn;
      conn.first_seen = now;
      conn.last_seen = now;
      conn.process = f.key.process;
      conn.remote_port = f.key.remote_port;
      conn.remote_ip = f.key.remote_ip;
      // Most connections keep one local endpoint: a set's first insertion would make room for
      // thirteen.
      conn.local_addrs.reserve(1);
      connections.push_back(std::move(conn));
      filled.push_back(0);
    }
    __builtin_prefetch(&connections[f.conn]);
  };

  auto apply = [&](const InFlight& f) {
    Connection& conn = connections[f.conn];
    const TcpSocket& s = f.socket;
    std::uint32_t& n = filled[f.conn];
    conn.last_seen = now;
    if (n < conn.sockets.size()) {
      ConnSocket& slot = conn.sockets[n];
      if (!SocketAddrEq{}(slot.local, s.local)) conn.local_addrs.insert(s.local);
      slot = {s.local, s.state};
    } else {
      conn.sockets.push_back({s.local, s.state});
      conn.local_addrs.insert(s.local);
    }
    ++n;
  };

  // The later stages of the rows behind row `j` of the applied ones.
  std::size_t applied = 0;
  auto advance = [&](std::size_t j) {
    if (j >= gap && j - gap < applied) conn_index.prefetch_entry(ring[(j - gap) % ring_size].hash);
    if (j >= 2 * gap && j - 2 * gap < applied) find_connection(ring[(j - 2 * gap) % ring_size]);
    if (j >= 3 * gap && j - 3 * gap < applied) {
      const InFlight& f = ring[(j - 3 * gap) % ring_size];
      const Connection& conn = connections[f.conn];
      const std::uint32_t n = filled[f.conn];
      if (n < conn.sockets.size()) __builtin_prefetch(conn.sockets.data() + n, 1);
    }
    if (j >= 4 * gap && j - 4 * gap < applied) apply(ring[(j - 4 * gap) % ring_size]);
  };

  for (std::size_t row = 0; row < sockets.size(); ++row) {
    const TcpSocket s = sockets[row];
    if (is_skipped(s)) continue;
    InFlight& f = ring[applied % ring_size];
    f.socket = s;
    f.key = ConnKey{find_process(s), s.remote.ip, s.remote.port};
    f.hash = ConnKeyHash{}(f.key);
    conn_index.prefetch_slot(f.hash);
    advance(applied++);
  }
  for (std::size_t j = applied; j < applied + 4 * gap; ++j) advance(j);

  for (std::size_t i = 0; i < connections.size(); ++i) connections[i].sockets.resize(filled[i]);
}

}  // namespace tarnwick
