/*
 * Checks which reverse-name and location jobs a request queues, how failed locations are forgotten
 * for another try, and how the version and change log tell a reader what changed. No worker runs
 * here: the tests put states into the maps, call request or retry_failed, and drain the receiving
 * ends to see which jobs came out. All of it happens on one thread, so the maps are read without a
 * lock. A drain empties its queue, so the next one shows only what was added since.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "lookup/lookup_cache.h"
#include "support/lookup_queues.h"

namespace tarnwick {
namespace {

const IpAddr google = IpAddr::v4(8, 8, 8, 8);
// A private address gets the location Local at once and is not put on the location queue, whether
// the switch is on or off.
const IpAddr lan = IpAddr::v4(192, 168, 1, 10);

using test::drain;

// The queues of a fresh handle, with direct views of the two maps.
struct Harness : test::LookupQueues {
  using LookupQueues::LookupQueues;
  void set_online(bool on) { lookups.geo_online->store(on); }
  // Empty means that the map has no entry, which the tests keep apart from every stored state.
  std::optional<PtrState> ptr(const IpAddr& ip) {
    auto it = lookups.cache->ptr.find(ip);
    return it == lookups.cache->ptr.end() ? std::nullopt : std::optional(it->second);
  }
  std::optional<GeoState> geo(const IpAddr& ip) {
    auto it = lookups.cache->geo.find(ip);
    return it == lookups.cache->geo.end() ? std::nullopt : std::optional(it->second);
  }
};

using Ips = std::vector<IpAddr>;

GeoInfo in_city(const char* city) {
  GeoInfo info;
  info.city = city;
  return info;
}

// The reverse name and the location are decided separately. An address with a known name but no
// location queues only the location, and a new one queries both if it is public and the switch is
// on.
TEST(LookupsRequest, StoresAndQueuesWhatTheAddressStillNeeds) {
  struct Case {
    const char* name;
    IpAddr ip;
    bool online;
    // An empty value leaves the map without an entry before the request.
    std::optional<PtrState> ptr_before;
    std::optional<GeoState> geo_before;
    PtrState ptr_after;
    GeoState geo_after;
    Ips ptr_sent;
    Ips geo_sent;
  };
  const Case cases[] = {
      {"new public address, online",
       google,
       true,
       {},
       {},
       ptr_state::Pending{},
       geo_state::Pending{},
       {google},
       {google}},
      {"new public address, offline",
       google,
       false,
       {},
       {},
       ptr_state::Pending{},
       geo_state::Off{},
       {google},
       {}},
      {"local address, online",
       lan,
       true,
       {},
       {},
       ptr_state::Pending{},
       geo_state::Local{},
       {lan},
       {}},
      {"local address, offline",
       lan,
       false,
       {},
       {},
       ptr_state::Pending{},
       geo_state::Local{},
       {lan},
       {}},
      {"already pending",
       google,
       true,
       ptr_state::Pending{},
       geo_state::Pending{},
       ptr_state::Pending{},
       geo_state::Pending{},
       {},
       {}},
      {"off, switch now on",
       google,
       true,
       ptr_state::NoName{},
       geo_state::Off{},
       ptr_state::NoName{},
       geo_state::Pending{},
       {},
       {google}},
      {"off, switch still off",
       google,
       false,
       ptr_state::NoName{},
       geo_state::Off{},
       ptr_state::NoName{},
       geo_state::Off{},
       {},
       {}},
      {"failed stays failed",
       google,
       true,
       ptr_state::Name{"dns.google"},
       geo_state::Failed{"busy"},
       ptr_state::Name{"dns.google"},
       geo_state::Failed{"busy"},
       {},
       {}},
      {"found stays found",
       google,
       true,
       ptr_state::Pending{},
       geo_state::Found{in_city("X")},
       ptr_state::Pending{},
       geo_state::Found{in_city("X")},
       {},
       {}},
      {"name known, location forgotten",
       google,
       true,
       ptr_state::Name{"dns.google"},
       {},
       ptr_state::Name{"dns.google"},
       geo_state::Pending{},
       {},
       {google}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Harness h(c.online);
    if (c.ptr_before) h.lookups.cache->ptr.emplace(c.ip, *c.ptr_before);
    if (c.geo_before) h.lookups.cache->geo.emplace(c.ip, *c.geo_before);
    h.lookups.request(c.ip);
    EXPECT_EQ(h.ptr(c.ip), c.ptr_after);
    EXPECT_EQ(h.geo(c.ip), c.geo_after);
    EXPECT_EQ(drain(h.ptr_rx), c.ptr_sent);
    EXPECT_EQ(drain(h.geo_rx), c.geo_sent);
    // An address request must not touch the icon queue.
    EXPECT_TRUE(drain(h.icon_rx).empty());
  }
}

TEST(LookupsRequest, RepeatedAndSwitchedRequestsQueueOncePerNeed) {
  Harness h(true);
  h.lookups.request(google);
  h.lookups.request(google);
  EXPECT_EQ(drain(h.ptr_rx), Ips{google});
  EXPECT_EQ(drain(h.geo_rx), Ips{google});

  // Off while the switch was off; turning it on is enough, without a retry.
  const IpAddr other = IpAddr::v4(1, 1, 1, 1);
  h.set_online(false);
  h.lookups.request(other);
  EXPECT_EQ(h.geo(other), GeoState(geo_state::Off{}));
  EXPECT_TRUE(drain(h.geo_rx).empty());
  h.set_online(true);
  h.lookups.request(other);
  EXPECT_EQ(h.geo(other), GeoState(geo_state::Pending{}));
  // Two requests were made for this address, but its reverse name was queued only by the first,
  // while the switch was off.
  EXPECT_EQ(drain(h.ptr_rx), Ips{other});
  EXPECT_EQ(drain(h.geo_rx), Ips{other});
}

TEST(LookupsRequest, ClosedQueuesLeaveTheAddressPending) {
  Harness h(true);
  // Replacing a receiver drops its end of the channel, so what request sends can no longer arrive.
  h.ptr_rx = Receiver<IpAddr>();
  h.geo_rx = Receiver<IpAddr>();
  h.lookups.request(google);
  EXPECT_EQ(h.ptr(google), PtrState(ptr_state::Pending{}));
  EXPECT_EQ(h.geo(google), GeoState(geo_state::Pending{}));
  h.lookups.request(google);  // and they are not tried again
  // Pending is stored even when the send reaches nobody, and a Pending address is not queued
  // again, so it keeps this state.
  EXPECT_EQ(h.geo(google), GeoState(geo_state::Pending{}));
}

TEST(LookupCacheRetry, ForgetsFailedAndOffOnlyAndTheNextRequestQueuesThemAgain) {
  Harness h(true);
  struct Entry {
    IpAddr ip;
    GeoState state;
    bool kept;
  };
  const Entry entries[] = {
      {IpAddr::v4(1, 0, 0, 1), geo_state::Pending{}, true},
      {IpAddr::v4(1, 0, 0, 2), geo_state::Found{in_city("Y")}, true},
      {IpAddr::v4(1, 0, 0, 3), geo_state::Local{}, true},
      {IpAddr::v4(1, 0, 0, 4), geo_state::Failed{"limit"}, false},
      {IpAddr::v4(1, 0, 0, 5), geo_state::Failed{""}, false},
      {IpAddr::v4(1, 0, 0, 6), geo_state::Off{}, false},
  };
  for (const Entry& e : entries) {
    // Each address gets a finished reverse name, so a later job on that queue would mean that the
    // retry had touched the wrong map.
    h.lookups.cache->ptr.emplace(e.ip, ptr_state::NoName{});
    h.lookups.cache->geo.emplace(e.ip, e.state);
  }
  h.lookups.cache->retry_failed();
  Ips requeued;
  for (const Entry& e : entries) {
    SCOPED_TRACE(to_string(e.ip));
    EXPECT_EQ(h.geo(e.ip), e.kept ? std::optional(e.state) : std::nullopt);
    EXPECT_EQ(h.ptr(e.ip), PtrState(ptr_state::NoName{}));
    // Collected in table order, which is also the order of the requests below, so the queue can be
    // compared as a list.
    if (!e.kept) requeued.push_back(e.ip);
  }
  // The retry itself queues nothing; it only removes entries, and the next request for an address
  // does the rest.
  EXPECT_TRUE(drain(h.geo_rx).empty());

  // The callers request every address again: only the forgotten ones are queued.
  for (const Entry& e : entries) h.lookups.request(e.ip);
  EXPECT_EQ(drain(h.geo_rx), requeued);
  EXPECT_TRUE(drain(h.ptr_rx).empty());
  // The first entry was Pending all along and was not queued again; the one at index 3 had failed
  // and is Pending anew.
  EXPECT_EQ(h.geo(entries[0].ip), GeoState(geo_state::Pending{}));
  EXPECT_EQ(h.geo(entries[3].ip), GeoState(geo_state::Pending{}));
}

}  // namespace
}  // namespace tarnwick

namespace tarnwick {
namespace {

// Collects the changes recorded after the given version. When reached comes back false the log
// does not cover that span, and the list must not be taken as complete.
std::vector<IpAddr> changes_after(const LookupCache& cache, std::uint64_t since, bool& reached) {
  std::vector<IpAddr> out;
  reached = cache.changes_since(since, [&](const IpAddr& ip) { out.push_back(ip); });
  return out;
}

TEST(LookupCacheChangeLog, NamesEveryChangeUntilItOverflowsOrIsBypassed) {
  Harness h;
  LookupCache& cache = *h.lookups.cache;
  h.set_online(true);
  const std::uint64_t start = cache.version;
  h.lookups.request(google);  // a reverse name and a location: two changes
  // Also two changes: storing Local counts like any other state, although no location job is
  // queued.
  h.lookups.request(lan);
  h.lookups.request(google);  // nothing new
  bool reached = false;
  // The log has one item per change, not per address, oldest first, so each address appears twice.
  EXPECT_EQ(changes_after(cache, start, reached), (std::vector<IpAddr>{google, google, lan, lan}));
  EXPECT_TRUE(reached);
  EXPECT_EQ(cache.version, start + 4);
  // Asking from the current version is a valid question with an empty answer, not a miss.
  EXPECT_TRUE(changes_after(cache, cache.version, reached).empty());
  EXPECT_TRUE(reached);

  cache.geo[google] = geo_state::Failed{"timeout"};
  // Read after the failed state was put in by hand, so only the removal made by the retry lies
  // after it.
  const std::uint64_t before_retry = cache.version;
  cache.retry_failed();
  EXPECT_EQ(changes_after(cache, before_retry, reached), std::vector<IpAddr>{google});

  // Past its limit the log keeps the newest changes; older versions can no longer be served.
  const std::uint64_t old = cache.version;
  for (std::size_t i = 0; i < LookupCache::change_log_limit; ++i) cache.changed(lan);
  // The old version lies exactly change_log_limit changes back and is already out of reach, so an
  // overflow leaves fewer than the limit in the log.
  changes_after(cache, old, reached);
  EXPECT_FALSE(reached);
  const std::uint64_t recent = cache.version - 10;
  EXPECT_EQ(changes_after(cache, recent, reached).size(), 10u);
  EXPECT_TRUE(reached);

  // A version moved without a record: nothing before it can be answered, later ones can.
  ++cache.version;
  // The recent version was answered a moment ago, but its span now includes the step without a
  // record, so a partial list must not pass for a full one.
  changes_after(cache, recent, reached);
  EXPECT_FALSE(reached);
  // Taken right after the unrecorded step, so every later step has its record and this version can
  // be served.
  const std::uint64_t bypassed = cache.version;
  cache.changed(google);
  EXPECT_EQ(changes_after(cache, bypassed, reached), std::vector<IpAddr>{google});
  EXPECT_TRUE(reached);
  // One version earlier the span includes the unrecorded step again, so the answer is refused even
  // though a newer change is in the log.
  changes_after(cache, bypassed - 1, reached);
  EXPECT_FALSE(reached);
}

}  // namespace
}  // namespace tarnwick
