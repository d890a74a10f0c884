#pragma once
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "base/ip_addr.h"
#include "geo/geo_client.h"
#include "net/dns_query.h"
#include "os/connect.h"

namespace tarnwick {

// Everything a check reaches outside itself; the defaults are the real calls, tests put
// fakes in their place.
struct CheckCalls {
  DnsQueryFn dns_query = system_dns_query;
  std::function<std::optional<std::string>(const IpAddr&)> reverse_lookup = [](const IpAddr& ip) {
    return tarnwick::reverse_lookup(ip);
  };
  std::function<GeoBatch(const std::vector<IpAddr>&, bool german)> geo_lookup_batch =
      [](const std::vector<IpAddr>& ips, bool german) {
        return tarnwick::geo_lookup_batch(ips, german);
      };
  std::function<os::ConnectResult(const SocketAddr&, std::chrono::milliseconds)> connect =
      os::tcp_connect;
  std::chrono::milliseconds connect_timeout{4000};
  std::function<std::chrono::steady_clock::time_point()> now = std::chrono::steady_clock::now;
  // Throws std::system_error when the system refuses a thread, like std::thread does.
  std::function<std::thread(std::function<void()>)> start_thread = [](std::function<void()> f) {
    return std::thread(std::move(f));
  };
};

}  // namespace tarnwick
