#pragma once
#include <string>
#include <vector>

#include "app/app.h"
#include "base/ip_addr.h"
#include "lookup/lookup_cache.h"
#include "monitor/monitor.h"

namespace tarnwick {

// The texts of the detail panel, in the UI language of the moment.

// "connected · 2 open" while open, with the first socket's state in words when none is
// established; "closed" once no socket is left.
std::string detail_status_text(const Connection& conn);
// "203.0.113.5  (IPv4)".
std::string address_family_text(const IpAddr& ip);
// "443 (HTTPS)", or the port alone when it has no service name.
std::string port_text(std::uint16_t port);
// The DNS-cache names one per line, oldest first; without one, why there is none.
std::string dns_names_text(const std::vector<std::string>& names, bool elevated);
// "…" while pending, the name, or the mark of a missing record.
std::string ptr_text(const PtrState& ptr);
// One line per socket of the last refresh: the local endpoint and its state name.
std::string local_sockets_text(const Connection& conn);
// "10.0.0.2:40000"; IPv6 in brackets, "[2001:db8::2]:40000".
std::string endpoint_text(const SocketAddr& addr);
// "now" while open; the time of day and the age of the last sighting once closed.
std::string detail_last_seen_text(const App& app, const Connection& conn);
// "PID 4242 · running".
std::string process_line(const ProcessEntry& process);

}  // namespace tarnwick
