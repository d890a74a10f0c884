#include "app/cache_readers.h"

#include <mutex>

namespace tarnwick {

HostNames names_for(LookupCache& cache, const Connection& conn) {
  HostNames out;
  std::lock_guard lock(cache.mutex);
  if (auto it = cache.dns.find(conn.remote_ip); it != cache.dns.end()) out.dns = it->second;
  if (auto it = cache.ptr.find(conn.remote_ip); it != cache.ptr.end()) out.ptr = it->second;
  return out;
}

GeoState geo_for(LookupCache& cache, const IpAddr& ip) {
  std::lock_guard lock(cache.mutex);
  if (auto it = cache.geo.find(ip); it != cache.geo.end()) return it->second;
  return geo_state::Pending{};
}

}  // namespace tarnwick
