#include <gtest/gtest.h>

#include "base/ip_addr.h"

namespace tarnwick {
namespace {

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
      {"FE80::ABCD", "fe80::abcd"},
  };
  for (const auto& c : cases) {
    auto ip = parse_ip(c.in);
    ASSERT_TRUE(ip) << c.in;
    EXPECT_EQ(to_string(*ip), c.out) << c.in;
  }
}

}  // namespace
}  // namespace tarnwick
