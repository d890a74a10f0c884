#pragma once
#include <mutex>
#include <string>
#include <vector>

#include "base/ip_addr.h"
#include "lookup/lookup_cache.h"
#include "monitor/monitor.h"

namespace tarnwick {

// The names of one remote address, copied in one hold of the cache lock.
struct HostNames {
  std::vector<std::string> dns;  // from the system's DNS cache, oldest first
  PtrState ptr;                  // Pending when nothing is known yet
};

// Copies the DNS-cache names and the reverse name of the connection's remote address.
HostNames names_for(LookupCache& cache, const Connection& conn);
// Copies the location state of the address; Pending when nothing is known yet. The texts of
// a found location are copied up to `geo_text_shown` bytes (cut at a character): more than
// any window can show, and the service may send megabytes in one field every frame reads.
GeoState geo_for(LookupCache& cache, const IpAddr& ip);
inline constexpr std::size_t geo_text_shown = 16 * 1024;

// The same readings for a hot path that copies into storage of its own: `copy` sees the
// entries under the lock (nullptr where there is none) and must do nothing but copy.
template <class Copy>
void read_names(LookupCache& cache, const IpAddr& ip, Copy&& copy) {
  std::lock_guard lock(cache.mutex);
  auto dns = cache.dns.find(ip);
  auto ptr = cache.ptr.find(ip);
  copy(dns != cache.dns.end() ? &dns->second : nullptr,
       ptr != cache.ptr.end() ? &ptr->second : nullptr);
}

template <class Copy>
void read_geo(LookupCache& cache, const IpAddr& ip, Copy&& copy) {
  std::lock_guard lock(cache.mutex);
  auto geo = cache.geo.find(ip);
  copy(geo != cache.geo.end() ? &geo->second : nullptr);
}

}  // namespace tarnwick
