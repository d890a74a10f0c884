#pragma once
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
// Copies the location state of the address; Pending when nothing is known yet.
GeoState geo_for(LookupCache& cache, const IpAddr& ip);

}  // namespace tarnwick
