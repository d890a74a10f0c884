#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tarnwick::os {

inline constexpr std::uint16_t dns_type_a = 1;
inline constexpr std::uint16_t dns_type_cname = 5;
inline constexpr std::uint16_t dns_type_ptr = 12;
inline constexpr std::uint16_t dns_type_aaaa = 28;

inline constexpr std::uint32_t dns_query_standard = 0;
inline constexpr std::uint32_t dns_query_no_wire_query = 0x10;

// The two low bits of a record's flags.
inline constexpr std::uint32_t dns_section_mask = 3;
inline constexpr std::uint32_t dns_section_question = 0;
inline constexpr std::uint32_t dns_section_answer = 1;
inline constexpr std::uint32_t dns_section_authority = 2;
inline constexpr std::uint32_t dns_section_additional = 3;

// Statuses of the DNS client (Windows numbering).
inline constexpr std::int32_t error_invalid_name = 123;
inline constexpr std::int32_t error_timeout = 1460;
inline constexpr std::int32_t dns_error_rcode_base = 9000;  // + the response code 1..15
inline constexpr std::int32_t dns_error_rcode_format_error = 9001;
inline constexpr std::int32_t dns_error_rcode_server_failure = 9002;
inline constexpr std::int32_t dns_error_rcode_name_error = 9003;
inline constexpr std::int32_t dns_error_rcode_not_implemented = 9004;
inline constexpr std::int32_t dns_error_rcode_refused = 9005;
inline constexpr std::int32_t dns_info_no_records = 9501;
inline constexpr std::int32_t dns_error_bad_packet = 9502;
inline constexpr std::int32_t dns_error_record_does_not_exist = 9701;
inline constexpr std::int32_t dns_error_no_dns_servers = 9852;

// One record of the list DnsQuery_W hands back, in the fields the program reads.
struct DnsRawRecord {
  std::u16string name;  // owner name up to its ending 0; empty when the record has none
  std::uint16_t type = 0;
  std::uint32_t flags = 0;  // the low two bits are the section
  std::uint32_t ttl = 0;
  std::array<std::uint8_t, 16> address{};  // A: the first 4 bytes; AAAA: all 16
  std::u16string target;                   // CNAME target or PTR host name; may be empty
};

// DnsQuery_W(name, type, options, no extra servers, &list, no reserved value): `name` ends
// with a 0 unit. On status 0 `records` receives the list in Windows' order (every section,
// marked in the flags) and the list is released with DnsFree(DnsFreeRecordList); on any other
// status `records` stays empty.
// Linux: res_nquery with a resolver state per thread; the response codes and resolver failures
// become the statuses above (an answer without records 9501, no answer in time 1460, a name
// that cannot be put into a query 123, an answer that cannot be read 9502, no server 9852).
// There is no cache: a query with dns_query_no_wire_query fails with 9701 and sends nothing.
// TARNWICK_DNS_SERVER ("address:port" or "[v6]:port") makes it ask that server only.
std::int32_t dns_query_w(const char16_t* name, std::uint16_t type, std::uint32_t options,
                         std::vector<DnsRawRecord>& records);

// One entry of the DNS client cache list (DNS_CACHE_ENTRY).
struct DnsCacheEntry {
  DnsCacheEntry* next;
  const char16_t* name;  // ends with a 0 unit; may be null
  std::uint16_t type;
  std::uint16_t data_length;
  std::uint32_t flags;
};

// DnsGetCacheDataTable: fills in the head of the cache list; nonzero on success. Every name
// and every entry is released with dns_free(p, dns_free_flat).
using DnsCacheTableFn = int (*)(DnsCacheEntry** head);

inline constexpr std::uint32_t dns_free_flat = 0;
inline constexpr std::uint32_t dns_free_record_list = 1;

// LoadLibraryW("dnsapi.dll"), then GetProcAddress(module, "DnsGetCacheDataTable"); null when
// either fails. The library stays loaded. Linux has no such cache: always null.
DnsCacheTableFn find_dns_cache_table_fn();

// DnsFree. Nothing on Linux, where the DNS client hands out nothing to release.
void dns_free(void* data, std::uint32_t free_type);

}  // namespace tarnwick::os
