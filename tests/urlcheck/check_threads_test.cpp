/*
 * Drives whole checks against the made-up network and compares the final state with what the
 * network was asked. A check parses its text, asks for A and then AAAA records unless the host is
 * an IP literal, merges the answers into entries, and then starts one location thread and a probe
 * thread per entry, within limits. CheckFixture::run returns only after those threads have ended,
 * so the tests read the FakeNet records without its mutex. Elapsed times come from the fake clock,
 * which makes the expected milliseconds exact. The last test calls the location thread's function
 * directly on a prepared state.
 */
#include <gtest/gtest.h>

#include <thread>

#include "check_fakes.h"
#include "net/address_class.h"

namespace tarnwick {
namespace {

using namespace std::chrono_literals;
using test::address_record;
using test::CheckFixture;
using test::cname_record;
using test::FakeNet;
using test::ip;
using test::v4;

// -- the check thread

TEST(RunCheck, IpLiteralGivesOneEntryWithoutDns) {
  FakeNet net;
  // A DNS query would move the clock by 5 ms, so the zero dns_ms below confirms that none was
  // timed.
  net.dns_takes = 5ms;
  net.reverse_names[v4(192, 0, 2, 7)] = "seven.example";
  CheckFixture f;
  CheckState s = f.run("192.0.2.7", net, true, true);

  ASSERT_TRUE(s.target);
  EXPECT_EQ(s.target->ip, v4(192, 0, 2, 7));
  EXPECT_TRUE(net.dns_asked.empty());
  EXPECT_TRUE(s.aliases.empty());
  EXPECT_EQ(s.dns_ms, 0u);
  ASSERT_EQ(s.entries.size(), 1u);
  const CheckEntry& e = s.entries[0];
  EXPECT_EQ(e.ttl, std::nullopt);
  EXPECT_EQ(e.ptr, PtrState(ptr_state::Name{"seven.example"}));
  // With neither port nor scheme the probe goes to 443. The fake connect takes no time, and a
  // successful connect is still reported as at least 1 ms.
  EXPECT_EQ(e.probe, (ProbeResult{443, 1u}));
  EXPECT_EQ(e.geo, GeoState(geo_state::Found{test::place_of(e.ip)}));
  EXPECT_EQ(net.reversed, std::vector{v4(192, 0, 2, 7)});
  EXPECT_EQ(net.geo_sent, (std::vector<std::vector<IpAddr>>{{v4(192, 0, 2, 7)}}));
  EXPECT_EQ(net.geo_german, std::vector{true});
  ASSERT_EQ(net.connected_to.size(), 1u);
  EXPECT_EQ(net.connected_to[0], (SocketAddr{v4(192, 0, 2, 7), 443, 0, 0}));
  EXPECT_EQ(net.connect_limits, std::vector{1234ms});
  EXPECT_TRUE(s.done);
  EXPECT_FALSE(s.error);
  // Target, answers, reverse name, probe, location, done.
  EXPECT_EQ(*f.repaints, 6);
}

TEST(RunCheck, LocalLiteralIsProbedButNotLocated) {
  FakeNet net;
  CheckFixture f;
  CheckState s = f.run("192.168.1.1", net);
  ASSERT_EQ(s.entries.size(), 1u);
  EXPECT_EQ(s.entries[0].geo, GeoState(geo_state::Local{}));
  EXPECT_EQ(s.entries[0].ptr, PtrState(ptr_state::NoName{}));
  EXPECT_TRUE(s.entries[0].probe);
  EXPECT_TRUE(net.geo_sent.empty());
  // The one thread is the probe; with no address to locate, the location thread is not started at
  // all.
  EXPECT_EQ(net.threads_started, 1);
  EXPECT_TRUE(s.done);
}

TEST(RunCheck, LocationOffAsksNoService) {
  FakeNet net;
  net.dns[{"example.com", 1}] = {0,
                                 {address_record("example.com", v4(192, 0, 2, 1), 60),
                                  address_record("example.com", v4(10, 0, 0, 1), 60)}};
  CheckFixture f;
  CheckState s = f.run("example.com", net, false);
  ASSERT_EQ(s.entries.size(), 2u);
  EXPECT_EQ(s.entries[0].geo, GeoState(geo_state::Off{}));
  // Being local takes precedence over the service being off, so the private address shows Local
  // and only the public one shows Off.
  EXPECT_EQ(s.entries[1].geo, GeoState(geo_state::Local{}));
  EXPECT_TRUE(net.geo_sent.empty());
  // Both are probe threads: turning the location off does not stop the probes.
  EXPECT_EQ(net.threads_started, 2);
}

TEST(RunCheck, AnswersGiveEachAddressAndAliasOnce) {
  FakeNet net;
  net.dns_takes = 7ms;
  const std::array<std::uint8_t, 16> mapped{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff, 192, 0, 2, 1};
  net.dns[{"www.example.com", 1}] = {0,
                                     {cname_record("www.example.com.", "cdn.example.net."),
                                      address_record("cdn.example.net.", v4(192, 0, 2, 1), 60),
                                      address_record("cdn.example.net.", v4(192, 0, 2, 1), 30),
                                      {"cdn.example.net.", dns_data::Ptr{"ignored.example"}, 5},
                                      address_record("cdn.example.net.", v4(192, 0, 2, 2), 40)}};
  net.dns[{"www.example.com", 28}] = {
      0,
      {cname_record("www.example.com.", "cdn.example.net.."),
       cname_record("cdn.example.net.", "edge.example.org."),
       {"edge.example.org.", dns_data::Other{}, 5},
       address_record("edge.example.org.", ip("2001:db8::1"), 20),
       address_record("edge.example.org.", v4(192, 0, 2, 2), 10),
       address_record("edge.example.org.", IpAddr::v6(mapped), 15)}};
  CheckFixture f;
  CheckState s = f.run("HTTP://Www.Example.COM./index.html", net);

  using Asked = std::pair<std::string, std::uint16_t>;
  // The name is asked lower-cased and without its trailing dot, and AAAA is asked even though the
  // A question already gave addresses.
  EXPECT_EQ(net.dns_asked, (std::vector<Asked>{{"www.example.com", 1}, {"www.example.com", 28}}));
  // Trailing dots are stripped before comparing, so "cdn.example.net." and "cdn.example.net.."
  // count as one alias. Aliases keep the order in which they first appear.
  EXPECT_EQ(s.aliases, (std::vector<std::string>{"cdn.example.net", "edge.example.org"}));
  // The time covers both questions, 7 ms each.
  EXPECT_EQ(s.dns_ms, 14u);
  struct Want {
    IpAddr ip;
    std::uint32_t ttl;
  };
  // A answers first, then AAAA; an IPv4-mapped answer is an address of its own.
  const Want want[] = {{v4(192, 0, 2, 1), 60},
                       {v4(192, 0, 2, 2), 40},
                       {ip("2001:db8::1"), 20},
                       {IpAddr::v6(mapped), 15}};
  ASSERT_EQ(s.entries.size(), std::size(want));
  for (std::size_t i = 0; i < std::size(want); ++i) {
    EXPECT_EQ(s.entries[i].ip, want[i].ip) << i;
    EXPECT_EQ(s.entries[i].ttl, want[i].ttl) << i;
    ASSERT_TRUE(s.entries[i].probe) << i;
    EXPECT_EQ(s.entries[i].probe->port, 80) << i;
  }
  EXPECT_TRUE(s.done);
}

// Makes `count` distinct public IPv4 answers for example.com.
void answer_with_many(FakeNet& net, int count) {
  DnsResult& r = net.dns[{"example.com", 1}];
  for (int i = 0; i < count; ++i)
    r.records.push_back(address_record(
        "example.com", v4(198, 51, std::uint8_t(100 + i / 200), std::uint8_t(1 + i % 200)), 60));
}

// The limit applies to probe threads, not to entries: 17 addresses give 17 entries, 16 probes and
// one location thread, hence 17 threads in total.
TEST(RunCheck, OnlyTheFirstSixteenEntriesAreProbed) {
  FakeNet net;
  answer_with_many(net, 17);
  CheckFixture f;
  CheckState s = f.run("example.com", net);
  ASSERT_EQ(s.entries.size(), 17u);
  for (std::size_t i = 0; i < 16; ++i) {
    EXPECT_EQ(s.entries[i].ptr, PtrState(ptr_state::NoName{})) << i;
    EXPECT_TRUE(s.entries[i].probe) << i;
  }
  // Entry 16 is past the limit, so its name stays Pending even in a finished check. A reader of
  // the state must not take done to mean that nothing is pending.
  EXPECT_EQ(s.entries[16].ptr, PtrState(ptr_state::Pending{}));
  EXPECT_FALSE(s.entries[16].probe);
  // The location limit is separate and higher, so this entry is still located.
  EXPECT_EQ(s.entries[16].geo, GeoState(geo_state::Found{test::place_of(s.entries[16].ip)}));
  // run_check returned, so every thread had ended before done.
  EXPECT_EQ(net.threads_started, 17);
  EXPECT_EQ(net.connected_to.size(), 16u);
  EXPECT_EQ(net.reversed.size(), 16u);
  EXPECT_TRUE(s.done);
}

TEST(RunCheck, AtMostAHundredAddressesAreLocated) {
  FakeNet net;
  answer_with_many(net, 101);
  CheckFixture f;
  CheckState s = f.run("example.com", net);
  ASSERT_EQ(s.entries.size(), 101u);
  // The addresses go out in a single request, cut at 100 in entry order; the rest are not sent in
  // a second one.
  ASSERT_EQ(net.geo_sent.size(), 1u);
  ASSERT_EQ(net.geo_sent[0].size(), 100u);
  for (std::size_t i = 0; i < 100; ++i) {
    EXPECT_EQ(net.geo_sent[0][i], s.entries[i].ip);
    EXPECT_EQ(s.entries[i].geo, GeoState(geo_state::Found{test::place_of(s.entries[i].ip)}));
  }
  // The address that was not sent is closed as Failed, so it does not stay Pending as an unprobed
  // name does.
  EXPECT_EQ(s.entries[100].geo, GeoState(geo_state::Failed{""}));
}

TEST(RunCheck, NoAddressGivesTheCodeOfTheLastFailure) {
  // A success that carries aliases but no address still counts as no data, and its aliases are not
  // published.
  const DnsResult cnames_only{0, {cname_record("example.com", "other.example.")}};
  const DnsResult empty{};
  // A failure of the second question replaces that of the first, so 9003 then 9501 gives NODATA,
  // while a plain success replaces nothing, so 9003 then empty stays NXDOMAIN. Codes without a
  // name are printed as unsigned 32-bit numbers: -5 becomes 4294967296 - 5 = 4294967291.
  struct Case {
    DnsResult a, aaaa;
    const char* code;
  } cases[] = {
      {{9003, {}}, {9501, {}}, "NODATA"},       {{9003, {}}, empty, "NXDOMAIN"},
      {cnames_only, cnames_only, "NODATA"},     {empty, empty, "NODATA"},
      {{9003, {}}, {1460, {}}, "TIMEOUT"},      {{9002, {}}, {9002, {}}, "DNS 9002"},
      {{1460, {}}, {-5, {}}, "DNS 4294967291"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    FakeNet net;
    net.dns_takes = 3ms;
    net.dns[{"example.com", 1}] = c.a;
    net.dns[{"example.com", 28}] = c.aaaa;
    CheckFixture f;
    CheckState s = f.run("example.com", net);
    EXPECT_EQ(s.error, c.code);
    EXPECT_TRUE(s.done);
    EXPECT_TRUE(s.target);
    EXPECT_TRUE(s.aliases.empty());
    EXPECT_TRUE(s.entries.empty());
    // The two questions moved the clock by 6 ms, but the time is stored only together with
    // addresses.
    EXPECT_EQ(s.dns_ms, 0u);
    EXPECT_EQ(net.threads_started, 0);
    // One repaint for the target and one for the error, which sets done in the same update.
    EXPECT_EQ(*f.repaints, 2);
  }
}

TEST(RunCheck, InputThatDoesNotParse) {
  FakeNet net;
  CheckFixture f;
  CheckState s = f.run("[::1", net);
  EXPECT_EQ(s.error, "parse");
  EXPECT_TRUE(s.done);
  EXPECT_FALSE(s.target);
  EXPECT_TRUE(net.dns_asked.empty());
  // Error and done arrive in one update, and the check ends before it publishes a target.
  EXPECT_EQ(*f.repaints, 1);
}

// -- probes

TEST(RunCheck, ProbePortFollowsPortThenScheme) {
  // An explicit port wins over the scheme, even when it is 0. Otherwise the scheme decides,
  // whatever its letter case, and an unknown one such as gopher falls back to 443.
  const std::pair<const char*, std::uint16_t> cases[] = {
      {"192.0.2.1", 443},       {"ftp://192.0.2.1", 21},         {"SSH://192.0.2.1/", 22},
      {"http://192.0.2.1", 80}, {"ws://192.0.2.1", 80},          {"https://192.0.2.1", 443},
      {"wss://192.0.2.1", 443}, {"gopher://192.0.2.1", 443},     {"://192.0.2.1", 443},
      {"ftp://192.0.2.1:0", 0}, {"http://192.0.2.1:8080", 8080},
  };
  for (const auto& [query, port] : cases) {
    SCOPED_TRACE(query);
    FakeNet net;
    CheckFixture f;
    CheckState s = f.run(query, net);
    ASSERT_EQ(net.connected_to.size(), 1u);
    EXPECT_EQ(net.connected_to[0].port, port);
    ASSERT_TRUE(s.entries.at(0).probe);
    EXPECT_EQ(s.entries[0].probe->port, port);
  }
}

TEST(RunCheck, ProbeOutcomes) {
  using R = std::variant<std::uint32_t, std::string>;
  const os::ConnectResult connected{os::ConnectStatus::connected, 0, {}};
  struct Case {
    os::ConnectResult result;
    std::chrono::steady_clock::duration takes;
    // Connect times are cut to whole milliseconds with a floor of 1: 999 us gives 1 and 2999 us
    // gives 2. The other outcomes carry a text instead of a time; a system failure has the white
    // space at its end trimmed and its code appended.
    R want;
  } cases[] = {
      {connected, 0ms, R(1u)},
      {connected, 999us, R(1u)},
      {connected, 2999us, R(2u)},
      {connected, 12ms, R(12u)},
      {{os::ConnectStatus::timed_out, 0, {}}, 4s, R("timeout")},
      {{os::ConnectStatus::refused, 0, {}}, 1ms, R("refused")},
      {{os::ConnectStatus::failed, 101, "Network is unreachable \r\n"},
       0ms,
       R("Network is unreachable (os error 101)")},
  };
  for (const Case& c : cases) {
    FakeNet net;
    net.connect_result = c.result;
    net.connect_takes = c.takes;
    CheckFixture f;
    CheckState s = f.run("192.0.2.1:8443", net);
    ASSERT_TRUE(s.entries.at(0).probe);
    EXPECT_EQ(*s.entries[0].probe, (ProbeResult{8443, c.want}));
  }
}

// -- the location thread

TEST(CheckGeoThread, FillsOnlyPendingEntries) {
  const GeoInfo a = test::place_of(v4(192, 0, 2, 1));
  GeoInfo b = a;
  b.city = "second answer";
  const std::array<std::uint8_t, 16> mapped{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff, 192, 0, 2, 3};
  const std::vector<GeoResult> answered = {
      {v4(192, 0, 2, 1), a},
      {v4(192, 0, 2, 1), b},
      {v4(192, 0, 2, 2), std::string("private range")},
      {v4(192, 0, 2, 3), a},
  };
  const std::vector<IpAddr> ips = {v4(192, 0, 2, 1), v4(192, 0, 2, 2), v4(10, 0, 0, 1),
                                   ip("2001:db8::1"), IpAddr::v6(mapped)};
  // Each case needs a fresh state, because a run leaves no entry pending. The query must equal the
  // "q" passed to the thread below, or the results would be dropped.
  auto prepared = [&] {
    CheckState s;
    s.query = "q";
    for (const IpAddr& a : ips)
      s.entries.push_back({a, std::nullopt, ptr_state::Pending{}, std::nullopt,
                           is_local_ip(a) ? GeoState(geo_state::Local{}) : geo_state::Pending{}});
    return s;
  };
  using F = geo_state::Failed;
  struct Case {
    const char* name;
    GeoBatch reply;
    // The wanted states follow the order of ips. The third is Local in every case, which shows
    // that even a failed request leaves entries that were not pending alone.
    std::vector<GeoState> want;
  } cases[] = {
      {"answers",
       answered,
       {geo_state::Found{a}, F{"private range"}, geo_state::Local{}, F{""}, F{""}}},
      {"no answers", std::vector<GeoResult>{}, {F{""}, F{""}, geo_state::Local{}, F{""}, F{""}}},
      {"failed request",
       std::string("timeout: global"),
       {F{"timeout: global"}, F{"timeout: global"}, geo_state::Local{}, F{"timeout: global"},
        F{"timeout: global"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeNet net;
    net.geo_reply = c.reply;
    CheckFixture f;
    f.state->state = prepared();
    check_geo_thread(ips, f.state, f.gui, "q", false, net.calls());
    CheckState s = f.copy();
    for (std::size_t i = 0; i < ips.size(); ++i) EXPECT_EQ(s.entries[i].geo, c.want[i]) << i;
    // The whole batch is applied in one update, so five entries cost a single repaint.
    EXPECT_EQ(*f.repaints, 1);
  }
}

}  // namespace
}  // namespace tarnwick
