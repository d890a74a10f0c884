/*
 * Checks reading IP addresses from text and writing them back in canonical form. The first test
 * sends each text through parse_ip and to_string, the next two hold tables of accepted and
 * rejected input for parse_ipv4 and parse_ipv6, and the last covers IPv4 addresses mapped into
 * IPv6. Parsing is strict: the whole text must be an address, without spaces, brackets, port,
 * prefix length or zone.
 */
#include <gtest/gtest.h>

#include "base/ip_addr.h"

namespace tarnwick {
namespace {

// Input may be any valid spelling, output has just one. In 1:0:0:2:0:0:0:3 the zero runs are two
// and three groups long, so the second becomes the double colon: 1:0:0:2::3.
TEST(IpText, Rfc5952Forms) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"2001:0db8:0000:0000:0000:0000:0000:0001", "2001:db8::1"},
      {"2001:db8:0:0:1:0:0:1", "2001:db8::1:0:0:1"},
      {"2001:db8:0:1:1:1:1:1", "2001:db8:0:1:1:1:1:1"},
      {"::", "::"},
      {"::1", "::1"},
      {"::0102:0304", "::102:304"},
      {"::ffff:192.0.2.7", "::ffff:192.0.2.7"},
      {"::FFFF:c000:0207", "::ffff:192.0.2.7"},
      {"FE80::ABCD", "fe80::abcd"},
      // Longest run; the first of two equal runs; a single zero group stays.
      {"1:0:0:2:0:0:0:3", "1:0:0:2::3"},
      {"1:0:0:2:3:0:0:4", "1::2:3:0:0:4"},
      {"0:0:1:0:0:1:0:0", "::1:0:0:1:0:0"},
      {"1:0:2:3:4:5:6:7", "1:0:2:3:4:5:6:7"},
      {"0:1:2:3:4:5:6:7", "0:1:2:3:4:5:6:7"},
      {"1:2:3:4:5:6:7:0", "1:2:3:4:5:6:7:0"},
      {"1:2:3:4:5:6:0:0", "1:2:3:4:5:6::"},
      {"0:0:1:2:3:4:5:6", "::1:2:3:4:5:6"},
      {"1:0:0:0:0:0:0:0", "1::"},
      {"ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff", "ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff"},
      {"0:0:0:0:0:ffff:1.2.3.4", "::ffff:1.2.3.4"},
      // Only the mapped form is dotted: not the old compatible form nor other prefixes.
      {"::1.2.3.4", "::102:304"},
      {"::ffff:0:1.2.3.4", "::ffff:0:102:304"},
      {"64:ff9b::1.2.3.4", "64:ff9b::102:304"},
      {"::fffe:1.2.3.4", "::fffe:102:304"},
      {"1::ffff:1.2.3.4", "1::ffff:102:304"},
      {"0.0.0.0", "0.0.0.0"},
      {"255.255.255.255", "255.255.255.255"},
      {"10.0.10.100", "10.0.10.100"},
  };
  for (const auto& c : cases) {
    auto ip = parse_ip(c.in);
    // Ends the test on a text that does not parse, before the empty result is dereferenced below.
    ASSERT_TRUE(ip) << c.in;
    EXPECT_EQ(to_string(*ip), c.out) << c.in;
  }
}

TEST(IpText, Ipv4Parts) {
  struct Case {
    const char* text;
    bool ok;
  } cases[] = {
      {"1.2.3.4", true},     {"0.0.0.0", true},    {"255.255.255.255", true}, {"100.20.3.0", true},
      {"01.2.3.4", false},   {"1.2.3.00", false},  {"1.2.3.010", false},      {"1.2.3.0255", false},
      {"1.2.3.1234", false}, {"256.1.1.1", false}, {"1.2.3.256", false},      {"1.2.3.999", false},
      {"1.2.3", false},      {"1.2.3.4.5", false}, {"1..3.4", false},         {".1.2.3", false},
      {"1.2.3.", false},     {"", false},          {"+1.2.3.4", false},       {"1.-2.3.4", false},
      {" 1.2.3.4", false},   {"1.2.3.4 ", false},  {"1.2. 3.4", false},       {"0x1.2.3.4", false},
      {"1.2.3.4/8", false},  {"a.b.c.d", false},   {"1,2,3,4", false},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_ipv4(c.text).has_value(), c.ok) << c.text;
  // The table only tells accepted from rejected; this checks the value and the order of the bytes.
  EXPECT_EQ(parse_ipv4("192.0.2.33"), IpAddr::v4(192, 0, 2, 33));
  EXPECT_FALSE(parse_ipv6("1.2.3.4"));
}

TEST(IpText, Ipv6Forms) {
  struct Case {
    const char* text;
    // Empty means the text must be rejected. Bytes left out at the end are zero, so {{0, 1}} is
    // the full value of 1::.
    std::optional<std::array<std::uint8_t, 16>> bytes;
  } cases[] = {
      {"1:2:3:4:5:6:7:8", {{0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0, 7, 0, 8}}},
      {"::", {{}}},
      {"::8", {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 8}}},
      {"1::", {{0, 1}}},
      {"1::8", {{0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 8}}},
      {"1:2:3:4:5:6:7::", {{0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0, 7, 0, 0}}},
      {"::2:3:4:5:6:7:8", {{0, 0, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0, 7, 0, 8}}},
      {"ABCD:ef01::", {{0xab, 0xcd, 0xef, 0x01}}},
      {"0000:00:0::0001", {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}}},
      {"1:2:3:4:5:6:1.2.3.4", {{0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 1, 2, 3, 4}}},
      {"::1.2.3.4", {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4}}},
      {"::ffff:10.0.0.1", {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff, 10, 0, 0, 1}}},
      {"1::5:6:1.2.3.4", {{0, 1, 0, 0, 0, 0, 0, 0, 0, 5, 0, 6, 1, 2, 3, 4}}},
      // Rejected.
      {"", std::nullopt},
      {":", std::nullopt},
      {":::", std::nullopt},
      {"1:2:3:4:5:6:7", std::nullopt},
      {"1:2:3:4:5:6:7:8:9", std::nullopt},
      {"1:2:3:4:5:6:7:8::", std::nullopt},
      {"::1:2:3:4:5:6:7:8", std::nullopt},
      {"1::2::3", std::nullopt},
      {"1:::2", std::nullopt},
      {":1:2:3:4:5:6:7:8", std::nullopt},
      {"1:2:3:4:5:6:7:8:", std::nullopt},
      {":1::2", std::nullopt},
      {"1::2:", std::nullopt},
      {"12345::1", std::nullopt},
      {"1:2:3:4:5:6:7:00008", std::nullopt},
      {"g::1", std::nullopt},
      {"fe80::1%eth0", std::nullopt},
      {"fe80::1%1", std::nullopt},
      {"[::1]", std::nullopt},
      {"[::1]:80", std::nullopt},
      {" ::1", std::nullopt},
      {"::1 ", std::nullopt},
      {"1:2:3:4:5:6:7:1.2.3.4", std::nullopt},
      {"1:2:3:4:5:6:1.2.3", std::nullopt},
      {"::1.2.3.04", std::nullopt},
      {"::256.2.3.4", std::nullopt},
      {"1.2.3.4::", std::nullopt},
      {"::1.2.3.4:5", std::nullopt},
      {"1:2:3:4:5:6:7::1.2.3.4", std::nullopt},
      {"-1::", std::nullopt},
  };
  for (const auto& c : cases) {
    auto ip = parse_ipv6(c.text);
    // Has to stop the test on a mismatch: below, c.bytes is dereferenced whenever ip holds a
    // value.
    ASSERT_EQ(ip.has_value(), c.bytes.has_value()) << c.text;
    if (ip) {
      EXPECT_TRUE(ip->is_v6()) << c.text;
      EXPECT_EQ(ip->bytes, *c.bytes) << c.text;
    }
  }
}

TEST(IpText, Ipv4MappedToCanonical) {
  IpAddr mapped = *parse_ip("::ffff:8.8.8.8");
  EXPECT_TRUE(mapped.is_v4_mapped());
  EXPECT_EQ(mapped.to_canonical(), IpAddr::v4(8, 8, 8, 8));
  IpAddr compat = *parse_ip("::8.8.8.8");
  EXPECT_FALSE(compat.is_v4_mapped());
  // Without the ffff group before the last four bytes there is nothing to convert, and the address
  // comes back unchanged.
  EXPECT_EQ(compat.to_canonical(), compat);
  // The same host in its two forms compares unequal, so both sides need to_canonical before a
  // comparison.
  EXPECT_NE(IpAddr::v4(8, 8, 8, 8), mapped);
}

}  // namespace
}  // namespace tarnwick
