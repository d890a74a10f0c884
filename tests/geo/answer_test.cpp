/*
 * Feeds JSON text to read_answers and checks both sides of the variant it returns: a vector of
 * Answer, or one error string. Tests of accepted input go through read_ok, which turns an error
 * into a test failure and an empty vector. The fault table calls read_answers directly and
 * compares the whole message, position included. The tests share no state, so they can run in any
 * order.
 */
#include "geo/answer.h"

#include <gtest/gtest.h>

#include <string>

namespace tarnwick {
namespace {

// ADD_FAILURE marks the test as failed but does not end it, so the caller still gets a vector, an
// empty one. Callers that index into the result therefore assert on its size first.
std::vector<Answer> read_ok(std::string_view json) {
  auto r = read_answers(json);
  if (auto* e = std::get_if<std::string>(&r)) {
    ADD_FAILURE() << json << " -> " << *e;
    return {};
  }
  return std::get<std::vector<Answer>>(r);
}

TEST(AnswerReader, ObjectFormWithEveryKeyAndUnknownOnesSkipped) {
  // The unknown key "extra" comes twice, once as an object and once as a number, and both are
  // skipped. The duplicate check covers known keys: "city" given twice is an error in the fault
  // table.
  auto answers = read_ok(R"( [{"status":"success","message":"","country":"Deutschland",
    "countryCode":"DE","regionName":"Hessen","city":"Frankfurt am Main","lat":50.1109,
    "lon":8,"isp":"Example ISP","org":"Example Org","as":"AS3320 Deutsche Telekom AG",
    "hosting":true,"query":"192.0.2.1","extra":{"deep":[1,{"x":null}],"s":"t"},"extra":7},
    {"status":"fail","message":"private range","query":"10.0.0.1"}]
  )");
  ASSERT_EQ(answers.size(), 2u);
  // The thirteen values stand in the same order in which the array form lists them. The message
  // was sent as an empty string and lon as the integer 8, which must read as a floating-point
  // value.
  Answer full{"success",
              "",
              "Deutschland",
              "DE",
              "Hessen",
              "Frankfurt am Main",
              50.1109,
              8,
              "Example ISP",
              "Example Org",
              "AS3320 Deutsche Telekom AG",
              true,
              "192.0.2.1"};
  EXPECT_EQ(answers[0], full);
  // Built from a default Answer, so a key absent from the second object must leave its member at
  // the default.
  Answer fail;
  fail.status = "fail";
  fail.message = "private range";
  fail.query = "10.0.0.1";
  EXPECT_EQ(answers[1], fail);
}

TEST(AnswerReader, NumbersOfEveryFormForLatLon) {
  // The value 18446744073709551615 is 2^64 - 1, which a double cannot hold exactly; text and
  // literal must both round to 2^64. The exponent is taken with either letter case and with a
  // sign, as in 1.5e2 = 150 and 1E-2 = 0.01.
  struct Case {
    const char* value;
    double expected;
  } cases[] = {{"1", 1.0},
               {"-33", -33.0},
               {"1.5e2", 150.0},
               {"-0.25", -0.25},
               {"18446744073709551615", 18446744073709551615.0},
               {"1E-2", 0.01}};
  for (const auto& c : cases) {
    // The same text goes into both keys, so lat and lon are shown to accept the same forms.
    std::string json =
        std::string(R"([{"status":"success","lat":)") + c.value + R"(,"lon":)" + c.value + "}]";
    auto answers = read_ok(json);
    ASSERT_EQ(answers.size(), 1u) << json;
    // Compared exactly, not within a tolerance: the reader has to give the same double as the
    // compiler does for the literal.
    EXPECT_EQ(answers[0].lat, c.expected) << json;
    EXPECT_EQ(answers[0].lon, c.expected) << json;
  }
}

TEST(AnswerReader, ArrayFormTakesValuesInKeyOrderAndDefaultsTheRest) {
  auto answers = read_ok(
      R"([["success","m","Germany","DE","Hesse","Frankfurt",50.5,8,"isp","org","AS1 x",true,"192.0.2.1"],)"
      R"( ["fail","private range","C","CC","R"]])");
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_EQ(answers[0], (Answer{"success", "m", "Germany", "DE", "Hesse", "Frankfurt", 50.5, 8,
                                "isp", "org", "AS1 x", true, "192.0.2.1"}));
  // The second array stops after the fifth value, so city and the members after it keep their
  // defaults. A short array is accepted as long as it holds the status; an empty one is an error
  // in the fault table.
  Answer five;
  five.status = "fail";
  five.message = "private range";
  five.country = "C";
  five.country_code = "CC";
  five.region_name = "R";
  EXPECT_EQ(answers[1], five);
}

TEST(AnswerReader, EscapesAndDeepSkippedValues) {
  auto answers = read_ok(R"([{"status":"a\"\\\/\b\f\n\r\t\u00e4\ud83d\ude00\u20AC"}])");
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].status, "a\"\\/\b\f\n\r\t\u00e4\U0001F600\u20ac");
  // Nesting in an ignored value costs no stack.
  std::string deep = R"([{"status":"success","x":)" + std::string(200000, '[') +
                     std::string(200000, ']') + R"(,"y":{"a":{"b":[{}]}}}])";
  // The key "y" behind the 200000 closing brackets shows that the reader finds its way back to the
  // level of the answer object and goes on from there.
  EXPECT_EQ(read_ok(deep).size(), 1u);
  // Tiny numbers read as zero; large integers as floating point.
  answers = read_ok(R"([{"status":"s","lat":1e-999,"lon":-99999999999999999999}])");
  ASSERT_EQ(answers.size(), 1u);
  // Underflow is accepted where overflow is not: 1e999 for the same key gives "number out of
  // range" in the fault table.
  EXPECT_EQ(answers[0].lat, 0.0);
  EXPECT_EQ(answers[0].lon, -99999999999999999999.0);
}

TEST(AnswerReader, WhiteSpaceAroundAndEmptyArray) {
  // An error would also come back from read_ok as an empty vector, but the failure it records
  // still fails this test.
  EXPECT_TRUE(read_ok("[]").empty());
  EXPECT_TRUE(read_ok(" \t\r\n[ \n ]\n ").empty());
}

TEST(AnswerReader, FaultsFailTheWholeReplyWithPosition) {
  // A string_view with an explicit length lets a row contain a NUL byte; a plain C string would
  // end there. "[]\0<html>" is 2 + 1 + 6 = 9 bytes long.
  struct Case {
    std::string_view json;
    const char* error;
  } cases[] = {
      // the reply itself
      {"", "EOF while parsing a value at line 1 column 0"},
      {"   ", "EOF while parsing a value at line 1 column 3"},
      {R"({"status":"success"})", "invalid type: map, expected a sequence at line 1 column 0"},
      {"  \n {}", "invalid type: map, expected a sequence at line 2 column 1"},
      {R"("x")", "invalid type: string \"x\", expected a sequence at line 1 column 3"},
      {"null", "invalid type: null, expected a sequence at line 1 column 4"},
      {"[] x", "trailing characters at line 1 column 4"},
      {"[]\n\n  []", "trailing characters at line 3 column 3"},
      {"x[]", "expected value at line 1 column 1"},
      {"\xEF\xBB\xBF[]", "expected value at line 1 column 1"},
      // a NUL byte is no end of the text
      {std::string_view("[]\0<html>", 9), "trailing characters at line 1 column 3"},
      {std::string_view("[{\"status\":\"success\"}\0]", 23),
       "expected `,` or `]` at line 1 column 22"},
      {std::string_view("\0[]", 3), "expected value at line 1 column 1"},
      {R"([{"status":"success"})", "EOF while parsing a list at line 1 column 21"},
      {R"([{"status":"success"},)", "EOF while parsing a value at line 1 column 22"},
      {"[", "EOF while parsing a list at line 1 column 1"},
      {R"([{"status":"success"},])", "trailing comma at line 1 column 23"},
      {R"([{"status":"success"} 1])", "expected `,` or `]` at line 1 column 23"},
      {"[x]", "expected value at line 1 column 2"},
      // answers
      {R"([{"city":"X"}])", "missing field `status` at line 1 column 13"},
      {R"([{"status":"success","city":"A","city":"B"}])",
       "duplicate field `city` at line 1 column 38"},
      {R"([{"status":null}])", "invalid type: null, expected a string at line 1 column 15"},
      {R"([{"status":"success","lat":null}])",
       "invalid type: null, expected f64 at line 1 column 31"},
      {R"([{"status":"success","lat":"1.5"}])",
       "invalid type: string \"1.5\", expected f64 at line 1 column 32"},
      {R"([{"status":"success","hosting":1}])",
       "invalid type: integer `1`, expected a boolean at line 1 column 32"},
      {R"([{"status":"success","city":2.5}])",
       "invalid type: floating point `2.5`, expected a string at line 1 column 31"},
      {R"([{"status":"success","city":true}])",
       "invalid type: boolean `true`, expected a string at line 1 column 32"},
      {R"([{"status":"success","city":["a"]}])",
       "invalid type: sequence, expected a string at line 1 column 28"},
      {R"([{"status":"success","lat":{}}])", "invalid type: map, expected f64 at line 1 column 27"},
      {R"([["success",[]]])", "invalid type: sequence, expected a string at line 1 column 12"},
      {"[\n  {\"status\": 5}\n]",
       "invalid type: integer `5`, expected a string at line 2 column 14"},
      {R"([{"status":"success","lat":1e999}])", "number out of range at line 1 column 32"},
      {R"(["x"])", "invalid type: string \"x\", expected struct Answer at line 1 column 4"},
      {"[7]", "invalid type: integer `7`, expected struct Answer at line 1 column 2"},
      {"[[]]", "invalid length 0, expected struct Answer with 13 elements at line 1 column 3"},
      {R"([["success","","","","","",0,0,"","","",false,"",1]])",
       "trailing characters at line 1 column 50"},
      // the surplus value is placed at its first byte, whatever its length
      {R"([["success","","","","","",0,0,"","","",false,"", "long surplus value"]])",
       "trailing characters at line 1 column 51"},
      {R"([["success",null]])", "invalid type: null, expected a string at line 1 column 16"},
      // syntax inside an answer
      {R"([{"status":"success")", "EOF while parsing an object at line 1 column 20"},
      {R"([{"status")", "EOF while parsing an object at line 1 column 10"},
      {R"([{"status":)", "EOF while parsing a value at line 1 column 11"},
      {R"([{"status":"succ)", "EOF while parsing a string at line 1 column 16"},
      {R"([{"status" "x"}])", "expected `:` at line 1 column 12"},
      {R"([{"status":"x" "a"}])", "expected `,` or `}` at line 1 column 16"},
      {R"([{"status":"x",}])", "trailing comma at line 1 column 16"},
      {R"([{1:2}])", "key must be a string at line 1 column 3"},
      {R"([{"status":tru}])", "expected ident at line 1 column 15"},
      {R"([{"status":-}])", "invalid number at line 1 column 13"},
      {R"([{"status":"a\qb"}])", "invalid escape at line 1 column 15"},
      {"[{\"status\":\"a\tb\"}]",
       "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 14"},
      {R"([{"status":"\ud800x"}])", "lone leading surrogate in hex escape at line 1 column 19"},
      {R"([{"status":"\udc00"}])", "invalid unicode code point at line 1 column 18"},
      {R"([{"status":"\u12x4"}])", "invalid escape at line 1 column 17"},
      {"[{\"status\":\"\xC3(\"}]", "invalid unicode code point at line 1 column 13"},
      // faults inside a skipped value are found too
      {R"([{"status":"s","x":[1,{"a":}]}])", "expected value at line 1 column 28"},
      {R"([{"status":"s","x":{"a" 1}}])", "expected `:` at line 1 column 25"},
      {R"([{"status":"s","x":[1 2]}])", "expected `,` or `]` at line 1 column 23"},
      {R"([{"status":"s","x":[1,]}])", "trailing comma at line 1 column 23"},
  };
  for (const auto& c : cases) {
    auto r = read_answers(c.json);
    // std::get below would throw if the input were accepted, so the test stops here at such a row,
    // and the rows after it are not run.
    ASSERT_TRUE(std::holds_alternative<std::string>(r)) << c.json;
    EXPECT_EQ(std::get<std::string>(r), c.error) << c.json;
  }
}

}  // namespace
}  // namespace tarnwick
