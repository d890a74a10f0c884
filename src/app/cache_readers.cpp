#include "app/cache_readers.h"

namespace tarnwick {

HostNames names_for(LookupCache& cache, const Connection& conn) {
  HostNames out;
  read_names(cache, conn.remote_ip, [&](const std::vector<std::string>* dns, const PtrState* ptr) {
    if (dns) out.dns = *dns;
    if (ptr) out.ptr = *ptr;
  });
  return out;
}

GeoState geo_for(LookupCache& cache, const IpAddr& ip) {
  GeoState out = geo_state::Pending{};
  read_geo(cache, ip, [&](const GeoState* geo) {
    if (geo) out = *geo;
  });
  return out;
}

}  // namespace tarnwick
