/*
 * Copies lookup results out of the shared cache, so that callers can use them after the lock is
 * released. The callbacks run under the lock and only copy.
 */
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

namespace {

// The text's first `geo_text_shown` bytes, not ending inside a UTF-8 character.
std::string shown_part(const std::string& text) {
  if (text.size() <= geo_text_shown) return text;
  // If a two-byte character fills bytes 16383 and 16384, the byte at the cut is a continuation
  // byte, so the end steps back to 16383 and the whole character is left out.
  std::size_t end = geo_text_shown;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

}  // namespace

GeoState geo_for(LookupCache& cache, const IpAddr& ip) {
  GeoState out = geo_state::Pending{};
  read_geo(cache, ip, [&](const GeoState* geo) {
    if (!geo) return;
    if (const auto* found = std::get_if<geo_state::Found>(geo)) {
      const GeoInfo& g = found->info;
      // Filled field by field, since copying the whole GeoInfo would copy oversized texts while
      // the lock is held.
      GeoInfo shown;
      shown.country = shown_part(g.country);
      shown.country_code = shown_part(g.country_code);
      shown.region = shown_part(g.region);
      shown.city = shown_part(g.city);
      shown.isp = shown_part(g.isp);
      shown.org = shown_part(g.org);
      shown.as = shown_part(g.as);
      shown.lat = g.lat;
      shown.lon = g.lon;
      shown.hosting = g.hosting;
      out = geo_state::Found{std::move(shown)};
    } else {
      out = *geo;
    }
  });
  return out;
}

}  // namespace tarnwick
