/*
 * Wraps the Windows DNS client: queries, the lookup of the cache table function, and the release
 * of DNS data. Query results are copied into records that own their text, so the system's list can
 * be freed before dns_query_w returns.
 */
#include "os/dns.h"

#include <windows.h>

#include <windns.h>

#include <cstring>

namespace tarnwick::os {

namespace {

std::u16string text_of(const wchar_t* text) {
  return text ? std::u16string(reinterpret_cast<const char16_t*>(text)) : std::u16string();
}

DnsRawRecord raw_record(const DNS_RECORDW& r) {
  DnsRawRecord record;
  record.name = text_of(r.pName);
  record.type = r.wType;
  record.flags = r.Flags.DW;
  record.ttl = r.dwTtl;
  switch (r.wType) {
    case DNS_TYPE_A:
      // The address bytes are copied as they lie in memory, which is network order: the first
      // octet comes first.
      std::memcpy(record.address.data(), &r.Data.A.IpAddress, 4);
      break;
    case DNS_TYPE_AAAA:
      std::memcpy(record.address.data(), &r.Data.AAAA.Ip6Address, 16);
      break;
    case DNS_TYPE_CNAME:
      record.target = text_of(r.Data.CNAME.pNameHost);
      break;
    case DNS_TYPE_PTR:
      record.target = text_of(r.Data.PTR.pNameHost);
      break;
    // Records of other types are still returned, with name, type, flags and TTL but no data.
    default:
      break;
  }
  return record;
}

}  // namespace

std::int32_t dns_query_w(const char16_t* name, std::uint16_t type, std::uint32_t options,
                         std::vector<DnsRawRecord>& records) {
  // Cleared before the query, so a failure leaves no records from an earlier call.
  records.clear();
  DNS_RECORDW* list = nullptr;
  const DNS_STATUS status = DnsQuery_W(reinterpret_cast<const wchar_t*>(name), type, options,
                                       nullptr, reinterpret_cast<DNS_RECORD**>(&list), nullptr);
  if (status == 0)
    for (const DNS_RECORDW* r = list; r; r = r->pNext) records.push_back(raw_record(*r));
  // A list that comes with a failure is not read, but it is not leaked either.
  if (list) DnsFree(list, DnsFreeRecordList);
  return status;
}

DnsCacheTableFn find_dns_cache_table_fn() {
  // The module is not released, which keeps the returned function pointer valid. Null means that
  // the library or the export is absent.
  HMODULE module = LoadLibraryW(L"dnsapi.dll");
  if (!module) return nullptr;
  FARPROC fn = GetProcAddress(module, "DnsGetCacheDataTable");
  return reinterpret_cast<DnsCacheTableFn>(reinterpret_cast<void*>(fn));
}

void dns_free(void* data, std::uint32_t free_type) {
  DnsFree(data, static_cast<DNS_FREE_TYPE>(free_type));
}

}  // namespace tarnwick::os
