// Every writer of the dns, ptr and geo maps moves the cache's version, and only when it changed
// them.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "lookup/dns_cache_reader.h"
#include "lookup/geo_worker.h"
#include "lookup/lookup_cache.h"
#include "lookup/ptr_worker.h"
#include "support/lookup_queues.h"

namespace tarnwick {
namespace {

const IpAddr public_ip = IpAddr::v4(203, 0, 113, 7);

// Runs the reverse-name worker on the calling thread until it returns, so the caller can read the
// cache straight away.
void run_ptr_worker(const std::shared_ptr<LookupCache>& cache) {
  auto jobs = std::make_shared<SharedReceiver>();
  auto [tx, rx] = make_channel<IpAddr>();
  jobs->rx = std::move(rx);
  tx.send(public_ip);
  // The queue closes once the job is taken: the worker stores its answer and then ends.
  ptr_thread(jobs, cache, gui::Context{}, [&tx](const IpAddr&) {
    tx.reset();
    return std::optional<std::string>("host.example");
  });
}

void run_geo_worker(const std::shared_ptr<LookupCache>& cache) {
  auto [tx, rx] = make_channel<IpAddr>();
  tx.send(public_ip);
  // With the sender gone before the worker starts, it finds one address and then a closed queue,
  // and returns instead of waiting for more.
  tx.reset();
  GeoWorkerOptions options;
  // A string in place of results is a request error. It still marks the address as failed in the
  // geo map, so a change is made without inventing a location.
  options.lookup = [](const std::vector<IpAddr>&, bool) { return GeoBatch{"offline"}; };
  options.sleep = [](std::chrono::milliseconds) {};
  geo_thread(std::move(rx), cache, gui::Context{}, options);
}

// A DNS cache holding one name that resolves to the address.
bool run_dns_pass(LookupCache& cache) {
  static const std::u16string name = u"a.example";
  // The entry keeps a raw pointer into name, so the string has to outlive the pass.
  os::DnsCacheEntry entry{nullptr, name.c_str(), 1, 0, 0};
  DnsCacheSource source;
  source.read_table = [&](os::DnsCacheEntry** head) {
    *head = &entry;
    return 1;
  };
  // The entry and its text were not allocated for the pass, so a release must do nothing.
  source.free = [](void*, std::uint32_t) {};
  source.query = [](std::string_view owner, std::uint16_t type, bool) {
    // Only the A query succeeds, so one pass yields one name for one address.
    if (type != os::dns_type_a) return DnsResult{9501, {}};
    return DnsResult{0, {DnsRecord{std::string(owner), dns_data::Address{public_ip}, 60}}};
  };
  return dns_cache_pass(cache, gui::Context{}, source);
}

TEST(CacheVersion, WritersBumpItWhenTheyChangeTheMaps) {
  using Step = std::function<void(test::LookupQueues&)>;
  struct Case {
    const char* name;
    Step before;  // not counted
    Step write;
    bool bumps;
  };
  const Step nothing = [](test::LookupQueues&) {};
  const Step request = [](test::LookupQueues& q) { q.lookups.request(public_ip); };
  const Step retry = [](test::LookupQueues& q) { q.lookups.cache->retry_failed(); };
  const Step dns_pass = [](test::LookupQueues& q) { run_dns_pass(*q.lookups.cache); };
  const Case cases[] = {
      {"request of a new address", nothing, request, true},
      {"request of a known address", request, request, false},
      {"retry with a failed location",
       [](auto& q) { q.lookups.cache->geo[public_ip] = geo_state::Failed{}; }, retry, true},
      {"retry with nothing failed", request, retry, false},
      {"reverse-name worker", nothing, [](auto& q) { run_ptr_worker(q.lookups.cache); }, true},
      {"geolocation worker", nothing, [](auto& q) { run_geo_worker(q.lookups.cache); }, true},
      {"DNS-cache pass adding a name", nothing, dns_pass, true},
      {"DNS-cache pass adding nothing", dns_pass, dns_pass, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row gets its own cache and queues, so nothing carries over from the row before.
    test::LookupQueues q;
    c.before(q);
    // Read after the preparing step, so that step's own changes do not count: with a known address
    // the first request moves the version and the second must leave it.
    const std::uint64_t before = q.lookups.cache->version;
    c.write(q);
    // Only whether the version moved is compared, not how far, as one write may record several
    // changes.
    EXPECT_EQ(q.lookups.cache->version != before, c.bumps);
  }
}

}  // namespace
}  // namespace tarnwick
