#include <gtest/gtest.h>

#include <string>

#include "urlcheck/check_target.h"

namespace tarnwick {
namespace {

struct Expect {
  const char* host;
  const char* ascii;
  std::optional<std::string> scheme;
  std::optional<std::uint16_t> port;
  const char* ip;  // text of the stored address; nullptr for a name
  bool ipv6 = false;
};

struct Case {
  std::string input;
  std::optional<Expect> expect;  // nothing: the input must not parse
};

const std::string long_label(64, 'a');

const Case cases[] = {
    // Full URL: scheme lower-cased, user info with ':' dropped, host kept as typed.
    {"HTTPS://User:pa:ss@WWW.Example.COM:8443/path/x?q=1#frag",
     Expect{"WWW.Example.COM", "www.example.com", "https", 8443, nullptr}},
    {"ÄB://host.example", Expect{"host.example", "host.example", "äb", {}, nullptr}},
    // Nothing after the first '/', '?' or '#' counts.
    {"example.com/a:b", Expect{"example.com", "example.com", {}, {}, nullptr}},
    {"example.com?x=u@evil:1", Expect{"example.com", "example.com", {}, {}, nullptr}},
    {"example.com#top:80", Expect{"example.com", "example.com", {}, {}, nullptr}},
    // "://" is searched over the whole text before the cut.
    {"example.com/go?to=https://other.org:81/",
     Expect{"other.org", "other.org", "example.com/go?to=https", 81, nullptr}},
    {"a@b:c@host.example:22", Expect{"host.example", "host.example", {}, 22, nullptr}},
    // Brackets.
    {"[2001:DB8::1]:8080", Expect{"2001:DB8::1", "2001:db8::1", {}, 8080, "2001:db8::1", true}},
    {"[2001:db8::1]x:80", Expect{"2001:db8::1", "2001:db8::1", {}, {}, "2001:db8::1", true}},
    {"user@[::1]:", Expect{"::1", "::1", {}, {}, "::1", true}},
    {"[ 192.0.2.1 ]:7", Expect{"192.0.2.1", "192.0.2.1", {}, 7, "192.0.2.1"}},
    {"2001:db8::1", Expect{"2001:db8::1", "2001:db8::1", {}, {}, "2001:db8::1", true}},
    {"[::1", std::nullopt},
    {"https://[::1/x]", std::nullopt},
    // Port texts that give no port are no failure.
    {"example.com:", Expect{"example.com", "example.com", {}, {}, nullptr}},
    {"example.com:65536", Expect{"example.com", "example.com", {}, {}, nullptr}},
    {"example.com:65535", Expect{"example.com", "example.com", {}, 65535, nullptr}},
    {"example.com:8a", Expect{"example.com", "example.com", {}, {}, nullptr}},
    {"example.com:-1", Expect{"example.com", "example.com", {}, {}, nullptr}},
    {"example.com:++81", Expect{"example.com", "example.com", {}, {}, nullptr}},
    {"example.com: 80", Expect{"example.com", "example.com", {}, {}, nullptr}},
    {"example.com:+81", Expect{"example.com", "example.com", {}, 81, nullptr}},
    {"example.com:0", Expect{"example.com", "example.com", {}, 0, nullptr}},
    {"example.com:99999999999999999999", Expect{"example.com", "example.com", {}, {}, nullptr}},
    // White space and dots.
    {"\u00a0 example.com...\u2003\n", Expect{"example.com", "example.com", {}, {}, nullptr}},
    {"...", std::nullopt},
    {" . ", std::nullopt},
    {"\u3000\t", std::nullopt},
    {"", std::nullopt},
    {"http://:80/", std::nullopt},
    // IP literals.
    {"::FFFF:192.0.2.7", Expect{"::FFFF:192.0.2.7", "::ffff:192.0.2.7", {}, {}, "192.0.2.7"}},
    {"192.168.001.1", Expect{"192.168.001.1", "192.168.001.1", {}, {}, nullptr}},
    // IDNA.
    {"Bücher.Example", Expect{"Bücher.Example", "xn--bcher-kva.example", {}, {}, nullptr}},
    {"straße.de", Expect{"straße.de", "xn--strae-oqa.de", {}, {}, nullptr}},
    {"-lead.ab--cd.trail-", Expect{"-lead.ab--cd.trail-", "-lead.ab--cd.trail-", {}, {}, nullptr}},
    {long_label + ".example", Expect{nullptr, nullptr, {}, {}, nullptr}},
    {"a..b", Expect{"a..b", "a..b", {}, {}, nullptr}},
    {"exa mple.com", std::nullopt},
    {"\u05d0a.example", std::nullopt},   // a Hebrew letter and a Latin one in one label
    {"a\u200db.example", std::nullopt},  // a joiner without the script context it needs
    {"xn--zz.example", std::nullopt},    // punycode that does not decode
    // An input that begins with "://" has an empty scheme.
    {"://example.com", Expect{"example.com", "example.com", "", {}, nullptr}},
};

TEST(ParseCheckTarget, Cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    auto got = parse_check_target(c.input);
    if (!c.expect) {
      EXPECT_FALSE(got) << got->ascii;
      continue;
    }
    ASSERT_TRUE(got);
    const Expect& e = *c.expect;
    // A null host means: the host is the input itself, and so is its ASCII form.
    EXPECT_EQ(got->host, e.host ? std::string(e.host) : c.input);
    EXPECT_EQ(got->ascii, e.ascii ? std::string(e.ascii) : c.input);
    EXPECT_EQ(got->scheme, e.scheme);
    EXPECT_EQ(got->port, e.port);
    if (e.ip) {
      ASSERT_TRUE(got->ip);
      EXPECT_EQ(to_string(*got->ip), e.ip);
      EXPECT_EQ(got->ip->is_v6(), e.ipv6);
    } else {
      EXPECT_FALSE(got->ip);
    }
  }
}

}  // namespace
}  // namespace tarnwick
