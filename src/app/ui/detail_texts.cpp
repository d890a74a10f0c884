/*
 * Builds the texts of the detail panel from connection, process and lookup data. The functions
 * return finished strings and keep no state; lists of names or sockets become one string with a
 * line for each. For a connection, being open or closed decides first: an open one is described by
 * its current sockets, a closed one by its last sighting.
 */
#include "app/ui/detail_texts.h"

#include <algorithm>
#include <variant>

#include "app/display_texts.h"
#include "base/ui_language.h"
#include "net/address_class.h"

namespace tarnwick {
namespace {

const char* state_word(TcpState state) {
  // Groups the short-lived handshake states into two words. Established has no case of its own
  // because detail_status_text tests for it before calling this.
  switch (state) {
    case TcpState::SynSent:
    case TcpState::SynRcvd:
      return tr("wird aufgebaut", "connecting");
    case TcpState::FinWait1:
    case TcpState::FinWait2:
    case TcpState::CloseWait:
    case TcpState::Closing:
    case TcpState::LastAck:
      return tr("wird geschlossen", "closing");
    default:
      return tcp_state_name(state);  // CLOSED, LISTEN, TIME_WAIT, DELETE_TCB; "?" otherwise
  }
}

}  // namespace

std::string detail_status_text(const Connection& conn) {
  // This has to come first: front() below is undefined on an empty list, and an open connection is
  // taken to have at least one socket.
  if (!conn.is_open()) return tr("beendet", "closed");
  // One established socket is enough, and the count covers all sockets: one in TIME_WAIT plus one
  // established give "connected · 2 open". A single socket in SynSent gives "connecting · 1 open".
  const bool established =
      std::any_of(conn.sockets.begin(), conn.sockets.end(),
                  [](const ConnSocket& s) { return s.state == TcpState::Established; });
  const char* word =
      established ? tr("verbunden", "connected") : state_word(conn.sockets.front().state);
  return std::string(word) + " · " + std::to_string(conn.sockets.size()) + " " +
         tr("offen", "open");
}

std::string address_family_text(const IpAddr& ip) {
  return to_string(ip) + (ip.is_v4() ? "  (IPv4)" : "  (IPv6)");
}

std::string port_text(std::uint16_t port) {
  std::string text = std::to_string(port);
  // service_name returns null for a port without a known service, so the result is tested before
  // it is appended.
  if (const char* service = service_name(port)) text += std::string(" (") + service + ")";
  return text;
}

std::string dns_names_text(const std::vector<std::string>& names, bool elevated) {
  if (names.empty())
    return elevated ? tr("– nicht im DNS-Cache –", "– not in DNS cache –")
                    : tr("– DNS-Cache nur mit Administratorrechten lesbar –",
                         "– DNS cache readable only with admin rights –");
  std::string text;
  for (const std::string& name : names) {
    // The break goes before every name but the first, so two names give "a.example\nb.example"
    // without an empty line at the end.
    if (!text.empty()) text += '\n';
    text += name;
  }
  return text;
}

std::string ptr_text(const PtrState& ptr) {
  if (const auto* name = std::get_if<ptr_state::Name>(&ptr)) return name->name;
  if (std::holds_alternative<ptr_state::NoName>(ptr))
    return tr("– kein Eintrag –", "– no record –");
  return "\u2026";
}

std::string endpoint_text(const SocketAddr& addr) {
  std::string text;
  // An IPv6 address contains colons itself: without brackets "2001:db8::2:40000" would read as a
  // longer address and not as one with a port.
  if (!addr.ip.is_v4()) text += '[';
  text += to_string(addr.ip);
  if (!addr.ip.is_v4()) text += ']';
  text += ':';
  text += std::to_string(addr.port);
  return text;
}

std::string local_sockets_text(const Connection& conn) {
  std::string text;
  for (const ConnSocket& s : conn.sockets) {
    if (!text.empty()) text += '\n';
    // Uses the protocol's own state name, not the everyday word of the status row, so sockets in
    // similar states can be told apart.
    text += endpoint_text(s.local) + "  " + tcp_state_name(s.state);
  }
  return text;
}

std::string detail_last_seen_text(const App& app, const Connection& conn) {
  // The last sighting matters only once the connection is closed; while it is open the stored time
  // is not shown.
  if (conn.is_open()) return tr("jetzt", "now");
  return clock_text(app, conn.last_seen) + " (" + ago_text(conn.last_seen) + ")";
}

std::string process_line(const ProcessEntry& process) {
  return "PID " + std::to_string(process.pid) + " · " +
         (process.alive ? tr("läuft", "running") : tr("beendet", "exited"));
}

}  // namespace tarnwick
