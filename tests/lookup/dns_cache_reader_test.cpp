/*
 * Drives dns_cache_pass and dns_cache_loop over an in-memory name list and checks which names end
 * up under which address in the LookupCache. A test sets names and answers, runs a pass, then
 * reads the map and the log of queries. The fake also tracks each block it hands out, so a missed
 * or doubled release can be noticed. The cache lives through all passes of a test, which lets the
 * tests compare what is kept and when a repaint is asked for.
 */
#include "lookup/dns_cache_reader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <list>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "support/repaint_probe.h"

namespace tarnwick {
namespace {

using Names = std::vector<std::string>;

// A DNS cache list made of the given names (nullopt: an entry without a name) and answers to
// cache-only queries; it notes every query and every release.
class FakeDnsCache {
 public:
  void set_names(std::vector<std::optional<std::u16string>> names) { names_ = std::move(names); }
  void answer(const std::string& name, std::uint16_t type, DnsResult result) {
    answers_[{name, type}] = std::move(result);
  }
  // When false, the read reports failure and leaves the head null, so there is nothing to walk or
  // release.
  bool table_ok = true;

  // The functions capture this fake, so it has to outlive the source. Sources taken from it share
  // one state.
  DnsCacheSource source() {
    DnsCacheSource s;
    s.read_table = [this](os::DnsCacheEntry** head) { return read(head); };
    s.free = [this](void* p, std::uint32_t type) {
      EXPECT_EQ(type, os::dns_free_flat);
      // erase gives 0 for a pointer that is not live, which catches a second release as well as a
      // foreign pointer.
      EXPECT_TRUE(live_.erase(p)) << "released twice or never handed out";
    };
    s.query = [this](std::string_view name, std::uint16_t type, bool cache_only) {
      EXPECT_TRUE(cache_only);
      queries.emplace_back(std::string(name), type);
      auto it = answers_.find({std::string(name), type});
      // A query without a prepared answer gets a nonzero status and no records, so a test lists
      // only the answers that matter to it.
      return it == answers_.end() ? DnsResult{9701, {}} : it->second;
    };
    return s;
  }

  std::vector<std::pair<std::string, std::uint16_t>> queries;
  bool all_released() const { return live_.empty(); }

 private:
  int read(os::DnsCacheEntry** head) {
    *head = nullptr;
    if (!table_ok) return 0;
    os::DnsCacheEntry* prev = nullptr;
    for (const auto& name : names_) {
      auto& entry = entries_.emplace_back(os::DnsCacheEntry{nullptr, nullptr, 1, 0, 0});
      if (name) {
        entry.name = texts_.emplace_back(*name).c_str();
        // The name is a block of its own, released apart from its entry. An empty name still has a
        // pointer to release, a missing one has none.
        live_.insert(const_cast<char16_t*>(entry.name));
      }
      live_.insert(&entry);
      (prev ? prev->next : *head) = &entry;
      prev = &entry;
    }
    return 1;
  }

  std::vector<std::optional<std::u16string>> names_;
  std::map<std::pair<std::string, std::uint16_t>, DnsResult> answers_;
  // Lists keep their elements in place as they grow, so the raw pointers handed out stay valid.
  // Nothing is removed after a release, so a later pass cannot receive an old address again and
  // hide a double release.
  std::list<os::DnsCacheEntry> entries_;
  std::list<std::u16string> texts_;
  std::set<void*> live_;
};

// The ip text must parse, since the result is dereferenced directly.
DnsRecord address(const char* owner, const char* ip) {
  return {owner, dns_data::Address{*parse_ip(ip)}, 60};
}
DnsRecord cname(const char* owner, const char* target) {
  return {owner, dns_data::Cname{target}, 60};
}

class DnsCacheReaderTest : public testing::Test {
 protected:
  bool pass() { return dns_cache_pass(cache, probe.context(), fake.source()); }
  // Copies the names under the lock. An address without an entry gives an empty list.
  Names names_of(const char* ip) {
    std::lock_guard lock(cache.mutex);
    auto it = cache.dns.find(*parse_ip(ip));
    return it == cache.dns.end() ? Names{} : it->second;
  }

  LookupCache cache;
  // The probe is built from the cache, so the cache has to be declared before it.
  test::RepaintProbe probe{cache};
  FakeDnsCache fake;
};

// Queries use the spelling found in the cache, with capitals and final dot; the names are
// normalised only for storing.
TEST_F(DnsCacheReaderTest, NamesLowerCasedWithoutDotsCacheNameFirst) {
  fake.set_names({u"WWW.Example.COM.", u"Login.Service.example", u"\u00C4RGER.\u0130NFO"});
  fake.answer("WWW.Example.COM.", 1, {0, {address("WWW.Example.COM.", "192.0.2.10")}});
  // Through a CNAME: the address record's owner is the CNAME's target.
  fake.answer("Login.Service.example", 1,
              {0,
               {cname("Login.Service.example", "edge.cdn.example."),
                address("edge.cdn.example.", "198.51.100.20")}});
  fake.answer("Login.Service.example", 28, {0, {address("edge-v6.cdn.example", "2001:db8::20")}});
  fake.answer("\u00C4RGER.\u0130NFO", 28, {0, {address("\u00C4RGER.\u0130NFO", "2001:db8::30")}});

  EXPECT_TRUE(pass());
  EXPECT_EQ(names_of("192.0.2.10"), Names{"www.example.com"});
  EXPECT_EQ(names_of("198.51.100.20"), (Names{"login.service.example", "edge.cdn.example"}));
  EXPECT_EQ(names_of("2001:db8::20"), (Names{"login.service.example", "edge-v6.cdn.example"}));
  // Lower-casing reaches beyond ASCII and can lengthen a name: U+0130 becomes an i followed by the
  // combining dot U+0307.
  EXPECT_EQ(names_of("2001:db8::30"), Names{"\u00E4rger.i\u0307nfo"});
  EXPECT_EQ(cache.dns.size(), 4u);  // the CNAME record gives no entry
  // One repaint covers the whole pass, although it added four addresses.
  EXPECT_EQ(probe.count(), 1);
  EXPECT_EQ(probe.under_lock(), 1);  // asked while the merge still held the lock
  EXPECT_TRUE(fake.all_released());
}

// Duplicates are dropped by exact spelling, before lower-casing. The three a.example entries lead
// to one pair of queries and A.EXAMPLE to another, and both spellings then merge into one stored
// name.
TEST_F(DnsCacheReaderTest, EachDistinctCacheNameQueriedOncePerPassAThenAaaa) {
  fake.set_names({u"a.example", std::nullopt, u"a.example", u"", u"A.EXAMPLE", u"a.example"});
  fake.answer("a.example", 1, {0, {address("a.example", "192.0.2.1")}});
  fake.answer("A.EXAMPLE", 1, {0, {address("A.EXAMPLE", "192.0.2.1")}});

  pass();
  using Queries = std::vector<std::pair<std::string, std::uint16_t>>;
  EXPECT_EQ(fake.queries,
            (Queries{{"a.example", 1}, {"a.example", 28}, {"A.EXAMPLE", 1}, {"A.EXAMPLE", 28}}));
  EXPECT_EQ(names_of("192.0.2.1"), Names{"a.example"});
  EXPECT_TRUE(fake.all_released());  // names and entries, also the empty and missing names
}

TEST_F(DnsCacheReaderTest, NamesKeptAcrossPassesAndNoRepaintWithoutNews) {
  fake.set_names({u"one.example"});
  fake.answer("one.example", 1, {0, {address("one.example", "192.0.2.1")}});
  EXPECT_TRUE(pass());
  EXPECT_FALSE(pass());  // the same names again: nothing appended, no repaint
  EXPECT_EQ(probe.count(), 1);

  // The name has left the cache; another name now leads to the same address.
  fake.set_names({u"two.example"});
  fake.answer("two.example", 1, {0, {address("two.example", "192.0.2.1")}});
  EXPECT_TRUE(pass());
  EXPECT_EQ(names_of("192.0.2.1"), (Names{"one.example", "two.example"}));

  // An empty table is a successful read without names, and it must not clear what earlier passes
  // stored.
  fake.set_names({});
  EXPECT_FALSE(pass());
  EXPECT_EQ(names_of("192.0.2.1"), (Names{"one.example", "two.example"}));
  // Two of the four passes brought a new name, so there are two repaints.
  EXPECT_EQ(probe.count(), 2);
}

TEST_F(DnsCacheReaderTest, NothingToReadFindsNoNames) {
  fake.set_names({u"one.example"});
  fake.answer("one.example", 1, {0, {address("one.example", "192.0.2.1")}});

  fake.table_ok = false;  // the reading function fails (no administrator rights)
  EXPECT_FALSE(pass());
  EXPECT_TRUE(fake.queries.empty());

  auto source = fake.source();
  source.read_table = nullptr;  // the system has no reading function
  EXPECT_FALSE(dns_cache_pass(cache, probe.context(), source));

  EXPECT_TRUE(cache.dns.empty());
  EXPECT_EQ(probe.count(), 0);
}

TEST_F(DnsCacheReaderTest, FailedQueriesAndOtherRecordsPassedOver) {
  fake.set_names({u"v6.example", u"gone.example", u"odd.example"});
  fake.answer("v6.example", 1, {9501, {}});
  fake.answer("v6.example", 28, {0, {address("v6.example", "2001:db8::1")}});
  fake.answer("gone.example", 1, {9003, {}});
  // This query succeeds, but none of its records holds an address, so no entry may appear.
  fake.answer("odd.example", 1,
              {0, {{"odd.example", dns_data::Ptr{"x"}, 1}, {"odd.example", dns_data::Other{}, 1}}});

  pass();
  EXPECT_EQ(names_of("2001:db8::1"), Names{"v6.example"});
  EXPECT_EQ(cache.dns.size(), 1u);
}

TEST_F(DnsCacheReaderTest, LoopPausesTwoSecondsAfterEachPass) {
  fake.set_names({u"one.example"});
  std::vector<std::chrono::milliseconds> sleeps;
  // The condition is asked before each pass: it sees 3, 2 and 1 and lets a pass run, then sees 0
  // and ends the loop.
  int passes_left = 3;
  dns_cache_loop(
      cache, probe.context(), fake.source(),
      [&](std::chrono::milliseconds d) { sleeps.push_back(d); }, [&] { return passes_left-- > 0; });
  EXPECT_EQ(sleeps, std::vector<std::chrono::milliseconds>(3, std::chrono::seconds(2)));
  // One name is asked for two types in each of three passes, 3 * 2 = 6, so answers are not
  // remembered between passes.
  EXPECT_EQ(fake.queries.size(), 6u);
}

TEST(LoadDnsCacheFn, NoneOnThisSystemAndTheSameEveryTime) {
  auto first = load_dns_cache_fn();
  EXPECT_EQ(load_dns_cache_fn(), first);
#ifndef _WIN32
  EXPECT_EQ(first, nullptr);
#endif
}

}  // namespace
}  // namespace tarnwick
