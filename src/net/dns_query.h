#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/ip_addr.h"
#include "os/dns.h"

namespace tarnwick {

// The data of one answer record, by its type.
namespace dns_data {
struct Address {  // A or AAAA, unchanged (an IPv4-mapped IPv6 address stays IPv6)
  IpAddr ip;
  friend bool operator==(const Address&, const Address&) = default;
};
struct Cname {
  std::string name;  // the target; may be empty
  friend bool operator==(const Cname&, const Cname&) = default;
};
struct Ptr {
  std::string name;  // the host name; may be empty
  friend bool operator==(const Ptr&, const Ptr&) = default;
};
struct Other {
  friend bool operator==(const Other&, const Other&) = default;
};
}  // namespace dns_data
using DnsData = std::variant<dns_data::Address, dns_data::Cname, dns_data::Ptr, dns_data::Other>;

// One answer record. Names are as the DNS client gives them: nothing trimmed, a trailing dot
// stays.
struct DnsRecord {
  std::string name;  // owner name; empty when the record has none
  DnsData data;
  std::uint32_t ttl = 0;
  friend bool operator==(const DnsRecord&, const DnsRecord&) = default;
};

// The answer records of a query, or the DNS client's status when it failed.
struct DnsResult {
  std::int32_t status = 0;         // 0: success (possibly without records)
  std::vector<DnsRecord> records;  // in the client's order; empty when status != 0
};

// The raw DNS client call, with the contract of os::dns_query_w.
using DnsRawQueryFn =
    std::function<std::int32_t(const char16_t* name, std::uint16_t type, std::uint32_t options,
                               std::vector<os::DnsRawRecord>& records)>;

// Asks the DNS client (from its cache only when `cache_only`); authority and additional
// records are left out. Blocks; never call it on the UI thread.
DnsResult dns_query(std::string_view name, std::uint16_t type, bool cache_only,
                    const DnsRawQueryFn& raw = os::dns_query_w);

// A dns_query, as the callers below take it.
using DnsQueryFn =
    std::function<DnsResult(std::string_view name, std::uint16_t type, bool cache_only)>;
// dns_query over the system's DNS client.
DnsResult system_dns_query(std::string_view name, std::uint16_t type, bool cache_only);

// The reverse (PTR) host name of the address without trailing dots (empty when it was dots
// only); nothing when there is no usable PTR record or the query failed. Blocks.
std::optional<std::string> reverse_lookup(const IpAddr& ip,
                                          const DnsQueryFn& query = system_dns_query);

}  // namespace tarnwick
