/*
 * Runs dns_query with lambdas standing in for the system's query call, so each test picks the raw
 * records and the return code and can see what was asked. Raw records with UTF-16 text go in; a
 * status and typed records with UTF-8 text come out.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/dns_query.h"

namespace tarnwick {
namespace {

os::DnsRawRecord raw(std::u16string name, std::uint16_t type, std::uint32_t flags,
                     std::uint32_t ttl) {
  os::DnsRawRecord r;
  r.name = std::move(name);
  r.type = type;
  r.flags = flags;
  r.ttl = ttl;
  return r;
}

TEST(DnsQuery, RecordsByTypeInOrderWithoutAuthorityAndAdditional) {
  std::vector<os::DnsRawRecord> list;
  auto cname = raw(u"Alias.Example.", 5, 1, 60);
  cname.target = u"www.example.";
  list.push_back(cname);
  auto a = raw(u"www.example.", 1, 1, 300);
  a.address = {192, 0, 2, 10, 9, 9};  // bytes past the fourth are not part of an A record
  list.push_back(a);
  // The two low flag bits give the section: 2 and 3 are dropped, 0 and 1 stay, so 0x2001 below
  // counts as 1.
  list.push_back(raw(u"example.", 2, 2, 900));  // authority: NS
  auto extra = raw(u"ns.example.", 1, 3, 900);  // additional
  list.push_back(extra);
  auto mapped = raw(u"", 28, 0x2001, 5);  // answer section in the low bits, other flags set
  mapped.address = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff, 192, 0, 2, 7};
  list.push_back(mapped);
  auto ptr = raw(u"7.2.0.192.in-addr.arpa", 12, 0, 30);  // question section is kept
  ptr.target = u"h\xd800st";                             // an unpaired surrogate
  list.push_back(ptr);
  list.push_back(raw(u"www.example.", 16, 1, 10));  // TXT

  std::u16string asked;
  std::uint16_t type = 0;
  // Starts at a value the query does not pass, so the check for 0 proves that the callback was
  // given it.
  std::uint32_t options = 99;
  DnsResult result = dns_query("b\u00FCcher.example", 1, false,
                               [&](const char16_t* name, std::uint16_t t, std::uint32_t o,
                                   std::vector<os::DnsRawRecord>& out) {
                                 asked = name, type = t, options = o;
                                 out = list;
                                 return 0;
                               });
  EXPECT_EQ(asked, u"b\u00FCcher.example");
  EXPECT_EQ(type, 1);
  EXPECT_EQ(options, 0u);
  ASSERT_EQ(result.status, 0);
  // Five of the seven raw records remain, in list order. Names keep their case and final dot, and
  // the TXT record stays as Other without its data.
  std::vector<DnsRecord> want = {
      {"Alias.Example.", dns_data::Cname{"www.example."}, 60},
      {"www.example.", dns_data::Address{IpAddr::v4(192, 0, 2, 10)}, 300},
      {"", dns_data::Address{*parse_ipv6("::ffff:192.0.2.7")}, 5},
      {"7.2.0.192.in-addr.arpa", dns_data::Ptr{"h\uFFFDst"}, 30},
      {"www.example.", dns_data::Other{}, 10},
  };
  EXPECT_EQ(result.records, want);
  // The list comparison would also hold if parse_ipv6 turned the mapped address into IPv4 on both
  // sides; this check rules that out.
  EXPECT_TRUE(std::get<dns_data::Address>(result.records[2].data).ip.is_v6());
}

TEST(DnsQuery, FailureStatusAndCacheOnlyOption) {
  std::uint32_t options = 0;
  DnsResult result = dns_query(
      "missing.example", 28, true,
      [&](const char16_t*, std::uint16_t, std::uint32_t o, std::vector<os::DnsRawRecord>& out) {
        options = o;
        out.push_back(raw(u"example", 6, 2, 0));  // a list beside a failure is not read
        return 9003;
      });
  // Asking for the cache only sets option 0x10; the test above passes false and gets 0.
  EXPECT_EQ(options, 0x10u);
  EXPECT_EQ(result.status, 9003);
  EXPECT_TRUE(result.records.empty());

  // Success with an empty list keeps status 0, which tells it apart from a failed query.
  result = dns_query("x", 1, false,
                     [](const char16_t*, std::uint16_t, std::uint32_t,
                        std::vector<os::DnsRawRecord>&) { return 0; });
  EXPECT_EQ(result.status, 0);
  EXPECT_TRUE(result.records.empty());
}

}  // namespace
}  // namespace tarnwick
