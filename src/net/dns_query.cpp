/*
 * Sends a name to the DNS client as UTF-16 and turns the raw records it returns into typed UTF-8
 * ones. A reverse lookup builds on this: it spells the address as a name, asks for PTR records and
 * takes the first that has a host name. Both levels receive the call beneath them as a parameter,
 * so either can run against a substitute.
 */
#include "net/dns_query.h"

#include <algorithm>

#include "base/utf.h"

namespace tarnwick {

namespace {

// The type decides which raw field is read, the address or the target. Other types carry no data
// but still yield a record.
DnsData data_of(const os::DnsRawRecord& raw) {
  switch (raw.type) {
    case os::dns_type_a: {
      std::array<std::uint8_t, 4> v4;
      // An A record uses just the first four of the address bytes.
      std::copy_n(raw.address.begin(), 4, v4.begin());
      return dns_data::Address{IpAddr::v4(v4)};
    }
    case os::dns_type_aaaa:
      return dns_data::Address{IpAddr::v6(raw.address)};
    case os::dns_type_cname:
      return dns_data::Cname{utf16_to_utf8(raw.target)};
    case os::dns_type_ptr:
      return dns_data::Ptr{utf16_to_utf8(raw.target)};
    default:
      return dns_data::Other{};
  }
}

// "d.c.b.a.in-addr.arpa", or the 32 nibbles of an IPv6 address, low nibble first, and
// "ip6.arpa".
std::string reverse_name(const IpAddr& ip) {
  if (ip.is_v4()) {
    return std::to_string(ip.bytes[3]) + '.' + std::to_string(ip.bytes[2]) + '.' +
           std::to_string(ip.bytes[1]) + '.' + std::to_string(ip.bytes[0]) + ".in-addr.arpa";
  }
  static constexpr char hex[] = "0123456789abcdef";
  std::string name;
  // Sixteen bytes give four characters each, and the suffix has eight.
  name.reserve(64 + 8);
  for (auto it = ip.bytes.rbegin(); it != ip.bytes.rend(); ++it) {
    // The low nibble goes first: byte 0x1f adds "f.1.".
    name += hex[*it & 0x0f];
    name += '.';
    name += hex[*it >> 4];
    name += '.';
  }
  name += "ip6.arpa";
  return name;
}

}  // namespace

DnsResult dns_query(std::string_view name, std::uint16_t type, bool cache_only,
                    const DnsRawQueryFn& raw) {
  std::u16string wide = utf8_to_utf16z(name);
  std::vector<os::DnsRawRecord> list;
  DnsResult result;
  result.status = raw(wide.c_str(), type,
                      cache_only ? os::dns_query_no_wire_query : os::dns_query_standard, list);
  // Returning here leaves the records empty on failure, whatever the call put in the list.
  if (result.status != 0) return result;
  for (const auto& rec : list) {
    auto section = rec.flags & os::dns_section_mask;
    // Sections are tested by exclusion, so a record with another section value is kept.
    if (section == os::dns_section_authority || section == os::dns_section_additional) continue;
    result.records.push_back(DnsRecord{utf16_to_utf8(rec.name), data_of(rec), rec.ttl});
  }
  return result;
}

// Without the raw parameter the signature fits DnsQueryFn, so this can be its default.
DnsResult system_dns_query(std::string_view name, std::uint16_t type, bool cache_only) {
  return dns_query(name, type, cache_only);
}

std::optional<std::string> reverse_lookup(const IpAddr& ip, const DnsQueryFn& query) {
  DnsResult result = query(reverse_name(ip), os::dns_type_ptr, false);
  if (result.status != 0) return std::nullopt;
  for (const auto& rec : result.records) {
    const auto* ptr = std::get_if<dns_data::Ptr>(&rec.data);
    // An answer may also hold CNAME records on the way to the PTR; these and empty names are
    // passed over.
    if (!ptr || ptr->name.empty()) continue;
    std::string host = ptr->name;
    while (!host.empty() && host.back() == '.') host.pop_back();
    return host;
  }
  return std::nullopt;
}

}  // namespace tarnwick
