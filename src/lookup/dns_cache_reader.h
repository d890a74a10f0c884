#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

#include "gui/context.h"
#include "lookup/lookup_cache.h"
#include "net/dns_query.h"
#include "os/dns.h"

namespace tarnwick {

// The system's DNS-cache reading function, looked up on the first call and kept for the
// process; null when the system has none.
os::DnsCacheTableFn load_dns_cache_fn();

// What a pass of the DNS-cache reader reads from.
struct DnsCacheSource {
  // The cache reading function; empty when the system has none.
  std::function<int(os::DnsCacheEntry** head)> read_table;
  // Releases a name or an entry of the cache list (DnsFree).
  std::function<void(void* data, std::uint32_t free_type)> free;
  DnsQueryFn query;
};

// The system's cache reading function (load_dns_cache_fn), DnsFree and dns_query.
DnsCacheSource system_dns_cache_source();

// One pass: resolves every name of the DNS cache from the cache only and adds to `cache.dns`,
// for each address found, the names that led to it. Asks for a repaint (while holding the
// cache's lock) when it added a name; returns whether it did.
bool dns_cache_pass(LookupCache& cache, const gui::Context& context, const DnsCacheSource& source);

using SleepFn = std::function<void(std::chrono::milliseconds)>;

// Passes with a 2 s pause after each, for as long as `keep_going` says so before a pass.
void dns_cache_loop(LookupCache& cache, const gui::Context& context, const DnsCacheSource& source,
                    const SleepFn& sleep, const std::function<bool()>& keep_going);

// The DNS-cache reader's thread body: passes for as long as the process runs.
void dns_cache_thread(std::shared_ptr<LookupCache> cache, gui::Context context);

}  // namespace tarnwick
