/*
 * Runs geo_lookup_batch against loopback servers and checks the request it sends, the outcomes or
 * error text it returns, and what rate-limit signals do to the gate. Env supplies a fixed clock
 * and a sleep that only records, so waits cost no time and gate times compare exactly. The servers
 * keep the requests they receive, which the tests read back afterwards. Error texts that loopback
 * cannot provoke are checked by calling http_error_text directly.
 */
#include "geo/geo_client.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <thread>

#include "geo/http_post.h"
#include "test_server.h"

namespace tarnwick {
namespace {

using namespace std::chrono_literals;
using testing::RawHttpServer;
using testing::TestHttpServer;

// Dereferences the result of parse_ip without a check, so it is meant for literals that are known
// to parse.
IpAddr ip(const char* text) {
  return *parse_ip(text);
}

// A fixed clock and a recording sleep, and a gate of the test's own.
struct Env {
  GeoGate gate;
  // A fixed point well after the clock's epoch, so a gate one second in the past is still a time
  // after the epoch.
  GeoClock::time_point now = GeoClock::time_point{} + 1000h;
  std::vector<GeoClock::duration> sleeps;

  // The options point into this Env, which has to stay alive and in place until the lookup
  // returns. The timeout is not tied to the fixed clock: it runs in real time.
  GeoClientOptions options(const std::string& base_url,
                           std::chrono::milliseconds timeout = 5000ms) {
    GeoClientOptions o;
    o.base_url = base_url;
    o.timeout = timeout;
    o.gate = &gate;
    o.now = [this] { return now; };
    // Recording a sleep does not move now forward. The gate therefore still lies ahead after the
    // wait, and the request has to go out all the same.
    o.sleep = [this](GeoClock::duration d) { sleeps.push_back(d); };
    return o;
  }
};

// The placeholder for a batch with outcomes makes a comparison with an expected error fail
// readably instead of throwing.
std::string error_of(const GeoBatch& b) {
  auto* e = std::get_if<std::string>(&b);
  return e ? *e : "(outcomes)";
}

// An error becomes a test failure plus an empty vector, so a test that expects no outcomes still
// fails when the lookup returned an error.
std::vector<GeoResult> results_of(const GeoBatch& b) {
  if (auto* e = std::get_if<std::string>(&b)) ADD_FAILURE() << "error: " << *e;
  auto* r = std::get_if<std::vector<GeoResult>>(&b);
  return r ? *r : std::vector<GeoResult>{};
}

TestHttpServer::Handler reply(int status, std::string body,
                              std::vector<std::pair<std::string, std::string>> headers = {}) {
  // Captures copies of the status, body and headers, since the handler runs after reply() has
  // returned.
  return [=](const httplib::Request&, httplib::Response& res) {
    res.status = status;
    // The header container is a multimap, so emplace keeps a repeated name. The row with X-Rl
    // given twice depends on that.
    for (const auto& [k, v] : headers) res.headers.emplace(k, v);
    if (!body.empty()) res.set_content(body, "application/json");
  };
}

// One address of each family. The order matters, because an answer without a usable query is
// matched by its position in this list.
const std::vector<IpAddr> two = {ip("192.0.2.1"), ip("2001:db8::1")};

// -- requests and answers

TEST(GeoClient, SendsOnePostWithTheAddressesAndTheLanguage) {
  TestHttpServer server(reply(200, "[]"));
  Env env;
  // German comes first, so seen[0] must carry lang=de and seen[1] lang=en.
  for (bool german : {true, false}) {
    EXPECT_TRUE(results_of(geo_lookup_batch(two, german, env.options(server.base_url()))).empty());
  }
  auto seen = server.requests();
  ASSERT_EQ(seen.size(), 2u);
  const std::string target =
      "/batch?fields=status,message,country,countryCode,regionName,city,lat,lon,isp,org,as,"
      "hosting,query&lang=";
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(seen[i].method, "POST");
    EXPECT_EQ(seen[i].target, target + (i == 0 ? "de" : "en"));
    // Comparing the whole list also catches a second Content-Type header, not just a wrong one.
    EXPECT_EQ(seen[i].content_types, std::vector<std::string>{"application/json"});
    EXPECT_EQ(seen[i].body, R"(["192.0.2.1","2001:db8::1"])");
    // The brackets take 2 bytes, the quoted addresses 11 and 13, and the comma 1, which makes 27:
    // no space between the elements.
    EXPECT_EQ(seen[i].body.size(), 27u);
  }
  EXPECT_TRUE(env.sleeps.empty());
  EXPECT_FALSE(env.gate.not_before());
}

TEST(GeoClient, TurnsAnswersIntoOutcomes) {
  TestHttpServer server(reply(200, R"([
    {"status":"success","country":"Deutschland","countryCode":"DE","regionName":"Hessen",
     "city":"Frankfurt am Main","lat":50.11,"lon":8.68,"isp":"ISP","org":"Org",
     "as":"AS3320 Example","hosting":true,"query":"192.0.2.1","message":"not kept"},
    {"status":"fail","message":"reserved range","query":"2001:db8::1","city":"ignored"}])"));
  Env env;
  auto results = results_of(geo_lookup_batch(two, true, env.options(server.base_url())));
  // The text members come first here and lat, lon and hosting last, unlike the order in Answer.
  // The message of a successful answer is dropped; a failed answer keeps nothing but its message.
  GeoInfo info{"Deutschland", "DE", "Hessen", "Frankfurt am Main", "ISP", "Org", "AS3320 Example",
               50.11,         8.68, true};
  EXPECT_EQ(results, (std::vector<GeoResult>{{two[0], info}, {two[1], "reserved range"}}));
}

TEST(GeoClient, MatchesAnswersByQueryOrElseByPosition) {
  const std::vector<IpAddr> three = {ip("192.0.2.1"), ip("192.0.2.2"), ip("192.0.2.3")};
  // An answer's index counts all answers before it, also those matched by query. In the second row
  // "b" has index 1 and a query with a leading space, so it goes to three[1]. "d" has index 3,
  // beyond the three addresses, but is kept because its query parses. An answer is dropped only
  // when it has neither a usable query nor an address at its index.
  struct Case {
    const char* body;
    std::vector<GeoResult> expected;
  } cases[] = {
      // four answers without query for three addresses: the fourth is dropped
      {R"([{"status":"fail","message":"a"},{"status":"fail","message":"b"},
           {"status":"fail","message":"c"},{"status":"fail","message":"d"}])",
       {{three[0], "a"}, {three[1], "b"}, {three[2], "c"}}},
      // a query that was not sent counts; one that is no address text does not
      {R"([{"status":"fail","message":"a","query":"8.8.8.8"},
           {"status":"fail","message":"b","query":" 8.8.8.8"},
           {"status":"fail","message":"c","query":"08.8.8.8"},
           {"status":"fail","message":"d","query":"2001:DB8::9"}])",
       {{ip("8.8.8.8"), "a"}, {three[1], "b"}, {three[2], "c"}, {ip("2001:db8::9"), "d"}}},
      // two answers for one address give two outcomes; a lone status gives an empty location
      {R"([{"status":"success"},{"status":"fail","query":"192.0.2.1"}])",
       {{three[0], GeoInfo{}}, {three[0], ""}}},
      // "success" is case-sensitive
      {R"([{"status":"Success","message":"m","city":"X"}])", {{three[0], "m"}}},
      // the array form, five values and the rest defaulted
      {R"([["success","","Land","LC","Region"]])",
       {{three[0], GeoInfo{"Land", "LC", "Region", "", "", "", "", 0, 0, false}}}},
      {"[]", {}},
  };
  TestHttpServer::Handler handler;
  // The handler reads this pointer by reference, so one server serves all rows. It changes only
  // between lookups, while no request is under way.
  const char* body = nullptr;
  TestHttpServer server([&](const httplib::Request&, httplib::Response& res) {
    res.set_content(body, "application/json");
  });
  Env env;
  for (const auto& c : cases) {
    body = c.body;
    // The row with "[]" shows that addresses without an answer get no outcome; the result is not
    // filled up to the number of addresses sent.
    EXPECT_EQ(results_of(geo_lookup_batch(three, true, env.options(server.base_url()))), c.expected)
        << c.body;
  }
}

TEST(GeoClient, AFaultyReplyFailsTheWholeBatch) {
  // The texts are those of the JSON reader, passed on without a prefix. In the first row the good
  // answer ends at column 21, the comma is column 22 and the twelve bytes of {"city":"X"} end at
  // 34. The good answer is lost with the rest.
  struct Case {
    const char* body;
    const char* error;
  } cases[] = {
      {R"([{"status":"success"},{"city":"X"}])", "missing field `status` at line 1 column 34"},
      {R"([{"status":"success","city":"A","city":"B"}])",
       "duplicate field `city` at line 1 column 38"},
      {R"([{"status":"success"},{"status":"success","lat":null}])",
       "invalid type: null, expected f64 at line 1 column 52"},
      {R"({"status":"success"})", "invalid type: map, expected a sequence at line 1 column 0"},
      {R"([{"status":"success"}] [])", "trailing characters at line 1 column 24"},
      {"[{\"status\":\"success\"},\n {\"status\":\"success\"}",
       "EOF while parsing a list at line 2 column 21"},
      {"[[]]", "invalid length 0, expected struct Answer with 13 elements at line 1 column 3"},
      {R"([["success","","","","","",0,0,"","","",false,"","x"]])",
       "trailing characters at line 1 column 50"},
  };
  const char* body = nullptr;
  TestHttpServer server([&](const httplib::Request&, httplib::Response& res) {
    res.set_content(body, "application/json");
  });
  Env env;
  for (const auto& c : cases) {
    body = c.body;
    EXPECT_EQ(error_of(geo_lookup_batch(two, true, env.options(server.base_url()))), c.error)
        << c.body;
  }
}

TEST(GeoClient, ArrayFormWithThirteenValues) {
  TestHttpServer server(reply(
      200,
      R"([["success","","Land","LC","Region","City",1.5,-2,"isp","org","AS1",true,"8.8.4.4"]])"));
  Env env;
  EXPECT_EQ(results_of(geo_lookup_batch(two, false, env.options(server.base_url()))),
            (std::vector<GeoResult>{{ip("8.8.4.4"), GeoInfo{"Land", "LC", "Region", "City", "isp",
                                                            "org", "AS1", 1.5, -2, true}}}));
}

// -- rate limit

TEST(GeoClient, StatusAndRateLimitHeaders) {
  using Headers = std::vector<std::pair<std::string, std::string>>;
  // The gate is expected at now plus X-Ttl plus one second: 17 gives 18s and 42 gives 43s. A
  // missing or unreadable X-Ttl counts as 60, which gives 61s. Status 429 sets the gate by itself;
  // with other statuses X-Rl has to read as zero, where surrounding blanks and a plus sign are
  // accepted. The status decides the error separately, so 503 with X-Rl 0 both fails and sets the
  // gate.
  struct Case {
    int status;
    Headers headers;
    const char* error;                         // nullptr: the answers come back
    std::optional<std::chrono::seconds> gate;  // ahead of now; nullopt: gate left alone
  } cases[] = {
      {429, {}, "HTTP 429", 61s},
      {429, {{"X-Ttl", "17"}}, "HTTP 429", 18s},
      {200, {{"X-Rl", "0"}, {"X-Ttl", "42"}}, nullptr, 43s},
      {200, {{"X-Rl", " 0 "}}, nullptr, 61s},
      {200, {{"X-Rl", "+0"}}, nullptr, 61s},
      {200, {{"X-Rl", "-1"}}, nullptr, std::nullopt},
      {200, {{"X-Rl", "many"}}, nullptr, std::nullopt},
      {200, {{"X-Rl", "12"}, {"X-Ttl", "30"}}, nullptr, std::nullopt},
      {200, {{"x-rl", "0"}, {"x-TTL", "\t9\t"}}, nullptr, 10s},
      {200, {{"X-Rl", "1"}, {"X-Rl", "0"}}, nullptr, std::nullopt},  // the first value counts
      {200, {{"X-Rl", "0"}, {"X-Ttl", "5\x7f"}}, nullptr, 61s},
      {200, {{"X-Rl", "0"}, {"X-Ttl", "5\xc3\xa4"}}, nullptr, 61s},
      {200, {{"X-Rl", "0"}, {"X-Ttl", "18446744073709551616"}}, nullptr, 61s},  // too large
      {503, {{"X-Rl", "0"}}, "HTTP 503", 61s},
      {204, {}, "HTTP 204", std::nullopt},
      {301, {{"Location", "/elsewhere"}}, "HTTP 301", std::nullopt},
  };
  for (const auto& c : cases) {
    std::string label = std::to_string(c.status);
    for (const auto& [k, v] : c.headers) label += " " + k + ":" + v;
    // A new server for each row, since the handler's reply is fixed when it is built. A 204
    // response must not carry a body.
    TestHttpServer server(
        reply(c.status, c.status == 204 ? "" : R"([{"status":"success"}])", c.headers));
    Env env;
    auto got = geo_lookup_batch(two, true, env.options(server.base_url()));
    if (c.error) {
      EXPECT_EQ(error_of(got), c.error) << label;
    } else {
      EXPECT_EQ(results_of(got).size(), 1u) << label;
    }
    if (c.gate) {
      // Equality holds to the tick because the client takes the time from env.now, which stands
      // still.
      EXPECT_EQ(env.gate.not_before(), env.now + *c.gate) << label;
    } else {
      EXPECT_FALSE(env.gate.not_before()) << label;
    }
  }
}

TEST(GeoClient, ARateLimitHoldsTheGateBeforeTheBodyIsRead) {
  // The server sends the headers and the first byte, then keeps the rest back until it sees
  // the gate set (or gives up): a concurrent caller must not slip through during the body.
  Env env;
  // Written on a server thread and read on the test's thread, hence atomic.
  std::atomic<bool> gate_before_body = false;
  TestHttpServer server([&](const httplib::Request&, httplib::Response& res) {
    res.set_header("X-Rl", "0");
    res.set_header("X-Ttl", "42");
    res.set_chunked_content_provider("application/json", [&](std::size_t, httplib::DataSink& sink) {
      sink.write("[", 1);
      // Polls for at least five seconds before giving up. The client's timeout of 20 seconds is
      // longer, so a gate that is set too late shows up as a false flag and not as a timeout.
      for (int i = 0; i < 5000 && !env.gate.not_before(); ++i) std::this_thread::sleep_for(1ms);
      // Stored before the closing bracket goes out. The lookup cannot finish without that byte, so
      // the flag is settled by the time the test reads it.
      gate_before_body = env.gate.not_before().has_value();
      sink.write("]", 1);
      sink.done();
      return true;
    });
  });
  EXPECT_TRUE(
      results_of(geo_lookup_batch(two, true, env.options(server.base_url(), 20'000ms))).empty());
  EXPECT_TRUE(gate_before_body);
  EXPECT_EQ(env.gate.not_before(), env.now + 43s);
}

TEST(GeoClient, ARateLimitReplacesTheGateEvenWhenEarlier) {
  TestHttpServer server(reply(429, "", {{"X-Ttl", "17"}}));
  Env env;
  // One hour ahead, far beyond the new value of now + 18s. The new signal must overwrite it;
  // keeping the later of the two times would fail here.
  env.gate.set_not_before(env.now + 1h);
  EXPECT_EQ(error_of(geo_lookup_batch(two, true, env.options(server.base_url()))), "HTTP 429");
  EXPECT_EQ(env.gate.not_before(), env.now + 18s);
}

TEST(GeoClient, AHugeTtlHoldsTheGateAtLeastTheLongestWait) {
  // This is 2^64 - 1, the largest value that fits 64 unsigned bits; one more is the "too large"
  // row of the table above, which falls back to 61s. Adding the extra second must not wrap round
  // to an early gate.
  TestHttpServer server(reply(429, "", {{"X-Ttl", "18446744073709551615"}}));
  Env env;
  EXPECT_EQ(error_of(geo_lookup_batch(two, true, env.options(server.base_url()))), "HTTP 429");
  ASSERT_TRUE(env.gate.not_before());
  // Only a lower bound is checked, as the exact time does not matter: the wait derived from it is
  // capped anyway, as the next check shows.
  EXPECT_GE(*env.gate.not_before(), env.now + geo_gate_max_wait);
  EXPECT_EQ(geo_gate_delay(env.gate, env.now), geo_gate_max_wait);
}

TEST(GeoClient, WaitsForTheGateAtMost65Seconds) {
  // A gate 30s ahead is waited for in full, and one 200s ahead is cut to 65s. A gate that has
  // passed, or none, must cause no call of sleep at all, not even one of zero length.
  struct Case {
    std::optional<GeoClock::duration> gate;  // ahead of now (negative: passed)
    std::vector<GeoClock::duration> sleeps;
  } cases[] = {
      {30s, {30s}}, {200s, {65s}}, {65s, {65s}}, {-1s, {}}, {std::nullopt, {}},
  };
  TestHttpServer server(reply(200, "[]"));
  for (const auto& c : cases) {
    Env env;
    if (c.gate) env.gate.set_not_before(env.now + *c.gate);
    // The server is shared by the rows and its list of requests keeps growing, so each row
    // compares with the count from just before.
    auto before = server.requests().size();
    EXPECT_TRUE(results_of(geo_lookup_batch(two, true, env.options(server.base_url()))).empty());
    EXPECT_EQ(env.sleeps, c.sleeps);
    EXPECT_EQ(server.requests().size(), before + 1);  // sent after the wait, however far
  }
}

TEST(GeoClient, NoAddressesMeansNoWaitAndNoRequest) {
  TestHttpServer server(reply(200, "[]"));
  Env env;
  // With addresses to look up, this gate would cause a recorded sleep of 30s. An empty list has to
  // return before the gate is consulted.
  env.gate.set_not_before(env.now + 30s);
  EXPECT_TRUE(results_of(geo_lookup_batch({}, true, env.options(server.base_url()))).empty());
  EXPECT_TRUE(env.sleeps.empty());
  EXPECT_TRUE(server.requests().empty());
  EXPECT_EQ(env.gate.not_before(), env.now + 30s);
}

// This is 10 * 1024 * 1024 bytes. The text below repeats the number and has to change along with
// it.
constexpr std::size_t limit = 10'485'760;
const std::string limit_error = "the response body is larger than request limit: 10485760";

// -- limits and failures

TEST(GeoClient, BodyLimit) {
  // The limit is inclusive: a body of exactly 10485760 bytes is accepted, and one byte more fails.
  struct Case {
    std::size_t size;
    const char* error;
  } cases[] = {{limit, nullptr}, {limit + 1, limit_error.c_str()}};
  for (const auto& c : cases) {
    // Two brackets around size - 2 spaces make an empty JSON array of exactly the wanted size, so
    // only the size can decide the outcome.
    std::string body = "[" + std::string(c.size - 2, ' ') + "]";
    TestHttpServer server(reply(200, body));
    Env env;
    auto got = geo_lookup_batch(two, true, env.options(server.base_url()));
    if (c.error) {
      EXPECT_EQ(error_of(got), c.error) << c.size;
    } else {
      EXPECT_TRUE(results_of(got).empty()) << c.size;
    }
  }
}

TEST(GeoClient, BodyLimitHoldsWhileReadingAStreamWithoutLength) {
  // 11 MiB in chunks, then the server never ends the body: only a limit checked while
  // reading gives the limit text rather than the time-out.
  TestHttpServer* self = nullptr;
  TestHttpServer server([&](const httplib::Request&, httplib::Response& res) {
    res.set_chunked_content_provider("application/json", [&](std::size_t, httplib::DataSink& sink) {
      std::string chunk(1 << 20, ' ');
      // Only the first chunk opens the array; the others are blanks. Eleven chunks of 1048576
      // bytes make 11534336, which is 1048576 above the limit.
      chunk[0] = '[';
      for (int i = 0; i < 11; ++i) {
        // A failed write means that the client has closed the connection, and the handler then
        // ends without holding.
        if (!sink.write(chunk.data(), chunk.size())) return false;
        chunk[0] = ' ';
      }
      self->hold();
      return false;
    });
  });
  self = &server;
  Env env;
  EXPECT_EQ(error_of(geo_lookup_batch(two, true, env.options(server.base_url(), 20'000ms))),
            limit_error);
}

TEST(GeoClient, TransportFailures) {
  using After = RawHttpServer::After;
  // The row with headers but no body sets the gate although the lookup times out, because the
  // header is acted on as soon as it arrives. The row cut short declares 100 bytes and sends 2,
  // which leaves the 98 named in its error. A trailing "*" stands for detail text whose wording is
  // not pinned down.
  struct Case {
    const char* name;
    std::string reply;  // raw bytes of the server's answer
    After after;
    std::string error;  // expected text, or its start when it ends in "*"
    bool gate_set;
  } cases[] = {
      {"never answers", "", After::Hold, "timeout: global", false},
      {"headers, then no body", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\nX-Rl: 0\r\n\r\n[",
       After::Hold, "timeout: global", true},
      {"invalid UTF-8", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\n[\"\xff\"]", After::Close,
       "io: stream did not contain valid UTF-8", false},
      {"body cut short", "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n[]", After::Close,
       "io: transfer closed with 98 bytes remaining to read", false},
      {"connection reset", "", After::Reset, "io: Connection reset by peer", false},
      {"closes at once", "", After::Close, "protocol: Empty reply from server", false},
      {"no HTTP", "hello\r\n\r\n", After::Close, "protocol: *", false},
      {"broken chunks", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", After::Close,
       "protocol: *", false},
  };
  for (const auto& c : cases) {
    RawHttpServer server(c.reply, c.after);
    Env env;
    // The rows that hold the connection wait out these 300ms for real.
    std::string got = error_of(geo_lookup_batch(two, true, env.options(server.base_url(), 300ms)));
    if (c.error.ends_with('*')) {
      EXPECT_TRUE(got.starts_with(c.error.substr(0, c.error.size() - 1))) << c.name << ": " << got;
      // "protocol: *" is 11 characters long and its prefix 10, so the prefix alone does not pass;
      // some detail has to follow it.
      EXPECT_GT(got.size(), c.error.size()) << c.name << ": " << got;
    } else {
      EXPECT_EQ(got, c.error) << c.name;
    }
    EXPECT_EQ(env.gate.not_before().has_value(), c.gate_set) << c.name;
  }
}

TEST(GeoClient, TrailersOfAChunkedBodyAreNoRateLimitSignal) {
  // The X-Rl line comes after the final zero-length chunk, which makes it a trailer. libcurl
  // passes trailers to the same callback as headers, so the client has to tell them apart.
  RawHttpServer server(
      "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\n[]\r\n0\r\nX-Rl: 0\r\n\r\n");
  Env env;
  EXPECT_TRUE(results_of(geo_lookup_batch(two, true, env.options(server.base_url()))).empty());
  EXPECT_FALSE(env.gate.not_before());
}

TEST(GeoClient, UnreachableOrUnusableAddressOfTheService) {
  Env env;
  const std::string closed = "http://127.0.0.1:" + std::to_string(testing::closed_port());
  EXPECT_EQ(error_of(geo_lookup_batch(two, true, env.options(closed))), "connection failed");
  // The first address lacks the closing bracket of its IPv6 host, and the second has a scheme
  // other than HTTP.
  for (const char* base : {"http://[::1", "ftp://127.0.0.1:1"}) {
    std::string got = error_of(geo_lookup_batch(two, true, env.options(base)));
    // The prefix "bad uri: " is 9 characters long, so a longer text means that a detail follows.
    EXPECT_TRUE(got.starts_with("bad uri: ") && got.size() > 9) << base << ": " << got;
  }
  EXPECT_FALSE(env.gate.not_before());
}

TEST(GeoClient, ClientErrorTexts) {
  // Outcomes a loopback test cannot bring about without the network.
  struct Case {
    CURLcode code;
    // Decides between two texts for one code: an unsupported protocol is a bad uri before a
    // connection exists and a protocol error after it.
    bool connected;
    // An errno value as numbered on Linux, or 0 for none. With 32 the text is the system's "Broken
    // pipe" under "io: "; a receive error with 0 falls back to "protocol: " and the detail.
    int os_error;
    const char* text;
  } cases[] = {
      {CURLE_OPERATION_TIMEDOUT, true, 0, "timeout: global"},
      {CURLE_COULDNT_RESOLVE_HOST, false, 0, "host not found"},
      {CURLE_COULDNT_CONNECT, false, 111, "connection failed"},
      {CURLE_SEND_ERROR, true, 32, "io: Broken pipe"},
      {CURLE_RECV_ERROR, true, 0, "protocol: detail"},
      {CURLE_URL_MALFORMAT, false, 0, "bad uri: detail"},
      {CURLE_UNSUPPORTED_PROTOCOL, false, 0, "bad uri: detail"},
      {CURLE_UNSUPPORTED_PROTOCOL, true, 0, "protocol: detail"},
      {CURLE_OUT_OF_MEMORY, false, 0, "http: detail"},
      {CURLE_TOO_MANY_REDIRECTS, true, 0, "too many redirects"},
      {CURLE_FILESIZE_EXCEEDED, true, 0, limit_error.c_str()},
  };
  for (const auto& c : cases) {
    // The limit passed in supplies the number at the end of the text for CURLE_FILESIZE_EXCEEDED.
    EXPECT_EQ(http_error_text(c.code, "detail", c.connected, c.os_error, limit), c.text) << c.code;
  }
}

}  // namespace
}  // namespace tarnwick
