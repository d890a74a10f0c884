/*
 * Feeds names from the system's DNS cache into the shared lookup cache. A pass copies the system's
 * list into its own strings, queries each name for both address types and gathers the names by
 * address in a local table. Only then does it take the cache's lock, so no query runs while other
 * threads wait for it. The loop repeats such passes with a pause, and the thread body supplies the
 * real system functions.
 */
#include "lookup/dns_cache_reader.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/unicode.h"
#include "base/utf.h"

namespace tarnwick {

namespace {

// The distinct names of the cache list, in list order; every name and entry released.
std::vector<std::string> cache_names(const DnsCacheSource& source) {
  std::vector<std::string> names;
  if (!source.read_table) return names;
  os::DnsCacheEntry* entry = nullptr;
  if (!source.read_table(&entry)) return names;
  std::unordered_set<std::string> seen;
  while (entry) {
    if (entry->name) {
      std::string name = utf16_to_utf8(entry->name);
      if (!name.empty() && seen.insert(name).second) names.push_back(std::move(name));
      // The name is freed only after its UTF-8 copy exists, and before the entry that holds the
      // pointer to it; duplicates are freed as well.
      source.free(const_cast<char16_t*>(entry->name), os::dns_free_flat);
    }
    // Read before the entry is freed, as the link lies inside it.
    os::DnsCacheEntry* next = entry->next;
    source.free(entry, os::dns_free_flat);
    entry = next;
  }
  return names;
}

// Dots and case go before the comparison, so "Host.Lan." and "host.lan" count as one name; a
// candidate made only of dots adds nothing.
void add_name(std::vector<std::string>& names, std::string_view candidate) {
  while (!candidate.empty() && candidate.back() == '.') candidate.remove_suffix(1);
  std::string name = to_lower(candidate);
  if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end())
    names.push_back(std::move(name));
}

}  // namespace

os::DnsCacheTableFn load_dns_cache_fn() {
  // Initialised once even if threads race for the first call; a null result is kept too and not
  // looked up again.
  static const os::DnsCacheTableFn fn = os::find_dns_cache_table_fn();
  return fn;
}

DnsCacheSource system_dns_cache_source() {
  DnsCacheSource source;
  if (os::DnsCacheTableFn fn = load_dns_cache_fn()) source.read_table = fn;
  source.free = os::dns_free;
  source.query = system_dns_query;
  return source;
}

bool dns_cache_pass(LookupCache& cache, const gui::Context& context, const DnsCacheSource& source) {
  std::unordered_map<IpAddr, std::vector<std::string>> table;
  for (const std::string& name : cache_names(source)) {
    for (std::uint16_t type : {os::dns_type_a, os::dns_type_aaaa}) {
      DnsResult result = source.query(name, type, true);
      if (result.status != 0) continue;
      for (const DnsRecord& rec : result.records) {
        const auto* address = std::get_if<dns_data::Address>(&rec.data);
        if (!address) continue;
        auto& names = table[address->ip];
        // The record's own name can differ from the queried one, as behind an alias; both are
        // kept, the queried one first.
        add_name(names, name);
        add_name(names, rec.name);
      }
    }
  }

  std::lock_guard lock(cache.mutex);
  bool appended = false;
  for (auto& [ip, names] : table) {
    auto& known = cache.dns[ip];
    bool added = false;
    for (auto& name : names) {
      if (std::find(known.begin(), known.end(), name) != known.end()) continue;
      known.push_back(std::move(name));
      added = true;
    }
    // One change per address however many names it gained, and none for an address without news,
    // so readers keep what they took from the cache.
    if (added) cache.changed(ip);
    appended = appended || added;
  }
  if (appended) context.request_repaint();
  return appended;
}

void dns_cache_loop(LookupCache& cache, const gui::Context& context, const DnsCacheSource& source,
                    const SleepFn& sleep, const std::function<bool()>& keep_going) {
  while (keep_going()) {
    dns_cache_pass(cache, context, source);
    sleep(std::chrono::seconds(2));
  }
}

void dns_cache_thread(std::shared_ptr<LookupCache> cache, gui::Context context) {
  DnsCacheSource source = system_dns_cache_source();
  auto sleep = [](std::chrono::milliseconds d) { std::this_thread::sleep_for(d); };
  dns_cache_loop(*cache, context, source, sleep, [] { return true; });
}

}  // namespace tarnwick
