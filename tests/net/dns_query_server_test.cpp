/*
 * Sends real DNS queries to a local dnsmasq and checks the records, statuses and reverse names
 * that come back. The fixture shares one server among its tests and points TARNWICK_DNS_SERVER at
 * it before each one. The last test starts its own server in authoritative mode to get a reply
 * with an authority section, and compares the raw records with the filtered result.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "net/dns_query.h"
#include "os/dns.h"
#include "support/dns_server.h"
#include "support/scoped_env.h"

namespace tarnwick {
namespace {

using test::DnsServer;
using test::ScopedEnv;

// The literal must be valid, as the parse result is dereferenced unchecked; IPv4 and IPv6 both
// fit.
DnsRecord address(const char* owner, const char* ip, std::uint32_t ttl) {
  return {owner, dns_data::Address{*parse_ip(ip)}, ttl};
}
DnsRecord cname(const char* owner, const char* target, std::uint32_t ttl) {
  return {owner, dns_data::Cname{target}, ttl};
}

// Starts dnsmasq with the options; nothing when dnsmasq is not installed.
std::unique_ptr<DnsServer> start_server(const std::vector<std::string>& options) {
  if (!DnsServer::find_program()) return nullptr;
  std::string why;
  auto server = DnsServer::start(options, why);
  // An ASSERT macro cannot be used in a function that returns a value, so the failure is recorded
  // here and callers must still check for null.
  EXPECT_TRUE(server) << why;
  return server;
}

class DnsServerTest : public testing::Test {
 protected:
  // Started once for the suite and held as a raw pointer until TearDownTestSuite deletes it. It
  // stays null without dnsmasq, and deleting null is harmless.
  static void SetUpTestSuite() {
    server_ = start_server({
                               "--local=/example.test/",  // unknown names there do not exist
                               "--local-ttl=600",
                               "--host-record=www.example.test,192.0.2.10,2001:db8::10",
                               "--host-record=v6only.example.test,2001:db8::20",
                               "--cname=alias.example.test,www.example.test,120",
                               "--cname=first.example.test,alias.example.test,60",
                               "--cname=only.example.test,v6only.example.test,30",
                               "--ptr-record=7.100.51.198.in-addr.arpa,multi.example.test",
                           })
                  .release();
  }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }
  void SetUp() override {
    // Has to come before the assertion, because server_ is null when dnsmasq is not installed.
    TARNWICK_NEED_DNSMASQ();
    ASSERT_TRUE(server_);
    env_ = std::make_unique<ScopedEnv>("TARNWICK_DNS_SERVER", server_->v4_address());
  }

  static DnsServer* server_;
  // Lives as long as the fixture object, so the setting covers the whole test body.
  std::unique_ptr<ScopedEnv> env_;
};
DnsServer* DnsServerTest::server_ = nullptr;

// Type 1 asks for IPv4 addresses and 28 for IPv6. A query for first.example.test returns the whole
// alias chain in order, each record with its own TTL: 60 and 120 from the cname options, then 600
// from the local-ttl option.
TEST_F(DnsServerTest, AnswersInOrderWithOwnerNamesAndTtls) {
  struct Case {
    const char* name;
    std::uint16_t type;
    std::vector<DnsRecord> records;
  } cases[] = {
      {"www.example.test", 1, {address("www.example.test", "192.0.2.10", 600)}},
      {"www.example.test", 28, {address("www.example.test", "2001:db8::10", 600)}},
      {"first.example.test",
       1,
       {cname("first.example.test", "alias.example.test", 60),
        cname("alias.example.test", "www.example.test", 120),
        address("www.example.test", "192.0.2.10", 600)}},
      // A name whose chain leads to no IPv4 address: the CNAME alone, and no failure.
      {"only.example.test", 1, {cname("only.example.test", "v6only.example.test", 30)}},
      // The server names the owner as it was asked; nothing is trimmed.
      {"WWW.Example.TEST.", 1, {address("WWW.Example.TEST", "192.0.2.10", 600)}},
  };
  for (const auto& c : cases) {
    DnsResult result = dns_query(c.name, c.type, false);
    EXPECT_EQ(result.status, 0) << c.name;
    EXPECT_EQ(result.records, c.records) << c.name << " type " << c.type;
  }
}

// A missing name and a name without records of the requested type give different statuses:
// v6only.example.test exists but has no IPv4 address, so it gives 9501 and not 9003.
TEST_F(DnsServerTest, FailureStatuses) {
  struct Case {
    const char* name;
    std::uint16_t type;
    std::int32_t status;
  } cases[] = {
      {"missing.example.test", 1, 9003},  // NXDOMAIN
      {"v6only.example.test", 1, 9501},   // the name exists without A records
      {"www.example.test", 12, 9501},
      {"outside.invalid", 1, 9005},  // dnsmasq refuses names it has no server for
      {"a..example.test", 1, 123},   // no query can be made of it; nothing is sent
  };
  for (const auto& c : cases) {
    DnsResult result = dns_query(c.name, c.type, false);
    EXPECT_EQ(result.status, c.status) << c.name << " type " << c.type;
    EXPECT_TRUE(result.records.empty());
  }
}

TEST_F(DnsServerTest, CacheOnlyQuerySendsNothing) {
  // The server knows the name; without a cache the query fails before asking it.
  DnsResult result = dns_query("www.example.test", 1, true);
  EXPECT_EQ(result.status, 9701);
  EXPECT_TRUE(result.records.empty());
}

TEST_F(DnsServerTest, ReverseNames) {
  EXPECT_EQ(reverse_lookup(*parse_ip("192.0.2.10")), "www.example.test");
  EXPECT_EQ(reverse_lookup(*parse_ip("2001:db8::10")), "www.example.test");
  EXPECT_EQ(reverse_lookup(*parse_ip("198.51.100.7")), "multi.example.test");
  EXPECT_EQ(reverse_lookup(*parse_ip("203.0.113.9")), std::nullopt);  // refused: no server
}

TEST_F(DnsServerTest, ServerGivenAsIpv6Address) {
  ScopedEnv v6("TARNWICK_DNS_SERVER", server_->v6_address());
  DnsResult result = dns_query("www.example.test", 1, false);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.records, std::vector{address("www.example.test", "192.0.2.10", 600)});
}

TEST_F(DnsServerTest, UnusableServerSettingFailsEveryQuery) {
  // The setting needs a literal address with a nonzero port; a host name, a missing port or port 0
  // makes the query fail with 9852.
  for (const char* value : {"127.0.0.1", "localhost:53", "[::1]", "127.0.0.1:0", ""}) {
    ScopedEnv bad("TARNWICK_DNS_SERVER", value);
    EXPECT_EQ(dns_query("www.example.test", 1, false).status, 9852) << value;
  }
  // Back to the good setting.
  env_.reset();
  ScopedEnv good("TARNWICK_DNS_SERVER", server_->v4_address());
  EXPECT_EQ(dns_query("www.example.test", 1, false).status, 0);
}

TEST_F(DnsServerTest, QueriesFromManyThreadsAtOnce) {
  std::vector<std::thread> threads;
  // Threads write to neighbouring elements without a lock, which is fine for int but would be a
  // data race with the packed bits of vector<bool>.
  std::vector<int> ok(8, 0);
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 20; ++i) {
        auto result = dns_query("first.example.test", 1, false);
        auto name = reverse_lookup(IpAddr::v4(192, 0, 2, 10));
        // Adds 1 only if the status, the three-record chain and the reverse name are all right, so
        // a faultless thread ends at 20.
        ok[t] += result.status == 0 && result.records.size() == 3 && name == "www.example.test";
      }
    });
  }
  for (auto& t : threads) t.join();
  for (int t = 0; t < 8; ++t) EXPECT_EQ(ok[t], 20) << "thread " << t;
}

TEST(DnsServerSections, AuthorityRecordsAreMarkedAndLeftOut) {
  TARNWICK_NEED_DNSMASQ();
  // An authoritative server adds the zone's NS record in the authority section.
  auto server = start_server({
      "--auth-server=ns1.example.test,127.0.0.1",
      "--auth-zone=example.test",
      "--auth-ttl=300",
      "--host-record=www.example.test,192.0.2.10",
      "--host-record=ns1.example.test,192.0.2.53",
  });
  ASSERT_TRUE(server);
  ScopedEnv env("TARNWICK_DNS_SERVER", server->v4_address());

  std::vector<os::DnsRawRecord> raw;
  ASSERT_EQ(os::dns_query_w(u"www.example.test", 1, 0, raw), 0);
  // Stops here unless both records arrived, as the lines below index them directly.
  ASSERT_EQ(raw.size(), 2u);
  // The low two bits of flags tell the section: 1 for an answer, 2 for authority.
  EXPECT_EQ(raw[0].flags & 3, 1u);
  EXPECT_EQ(raw[0].type, 1);
  EXPECT_EQ(raw[1].flags & 3, 2u);
  EXPECT_EQ(raw[1].type, 2);
  EXPECT_EQ(raw[1].name, u"example.test");

  DnsResult result = dns_query("www.example.test", 1, false);
  EXPECT_EQ(result.status, 0);
  // The NS record seen in the raw reply is gone, and the TTL of 300 comes from the auth-ttl
  // option.
  EXPECT_EQ(result.records, std::vector{address("www.example.test", "192.0.2.10", 300)});
}

}  // namespace
}  // namespace tarnwick
