/*
 * Checks both halves of reverse_lookup through a lambda that takes the place of the DNS query: the
 * question built from an address, and the host name picked from the answer. No network is used.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "net/dns_query.h"

namespace tarnwick {
namespace {

DnsRecord ptr(std::string name) {
  return {"r.arpa", dns_data::Ptr{std::move(name)}, 60};
}
DnsRecord cname(std::string target) {
  return {"r.arpa", dns_data::Cname{std::move(target)}, 60};
}

TEST(ReverseLookup, QueriesTheReverseNameForPtr) {
  struct Case {
    const char* ip;
    const char* name;
  } cases[] = {
      {"192.0.2.10", "10.2.0.192.in-addr.arpa"},
      {"2001:db8::567:89ab",
       "b.a.9.8.7.6.5.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.8.b.d.0.1.0.0.2.ip6.arpa"},
      {"::1", "1.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.ip6.arpa"},
      {"::ffff:192.0.2.10",
       "a.0.2.0.0.0.0.c.f.f.f.f.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.ip6.arpa"},
  };
  for (const auto& c : cases) {
    std::string asked;
    std::uint16_t type = 0;
    // Starts as true so that the check for false shows the argument was really passed.
    bool cache_only = true;
    reverse_lookup(*parse_ip(c.ip), [&](std::string_view name, std::uint16_t t, bool cache) {
      asked = name, type = t, cache_only = cache;
      return DnsResult{};
    });
    EXPECT_EQ(asked, c.name) << c.ip;
    EXPECT_EQ(type, 12);
    EXPECT_FALSE(cache_only);
  }
}

// Empty names are skipped before dots are trimmed. So "..." is taken as the first non-empty name
// and gives an empty string, while a lone "" gives no name at all. CNAME records are passed over
// wherever they stand, and a status other than 0 gives nothing.
TEST(ReverseLookup, FirstNonEmptyPtrWithoutTrailingDots) {
  struct Case {
    const char* what;
    DnsResult answer;
    std::optional<std::string> name;
  } cases[] = {
      {"plain", {0, {ptr("host.example")}}, "host.example"},
      {"trailing dot", {0, {ptr("host.example.")}}, "host.example"},
      {"trailing dots", {0, {ptr("host.example...")}}, "host.example"},
      {"dots only", {0, {ptr("...")}}, ""},
      {"empty first", {0, {ptr(""), ptr("second.example")}}, "second.example"},
      {"first wins", {0, {ptr("one.example"), ptr("two.example")}}, "one.example"},
      {"cname passed over",
       {0, {cname("10.0/25.2.0.192.in-addr.arpa"), ptr("host.example.")}},
       "host.example"},
      {"cname only", {0, {cname("x.example")}}, std::nullopt},
      {"empty only", {0, {ptr("")}}, std::nullopt},
      {"no records", {0, {}}, std::nullopt},
      {"name error", {9003, {}}, std::nullopt},
      {"time-out", {1460, {}}, std::nullopt},
  };
  for (const auto& c : cases) {
    auto got = reverse_lookup(IpAddr::v4(192, 0, 2, 10),
                              [&](std::string_view, std::uint16_t, bool) { return c.answer; });
    EXPECT_EQ(got, c.name) << c.what;
  }
}

}  // namespace
}  // namespace tarnwick
