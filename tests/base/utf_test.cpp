/*
 * Checks conversion between UTF-16 and UTF-8 in both directions. Malformed input never makes a
 * conversion fail here: the bad parts become U+FFFD and the text around them is kept.
 */
#include "base/utf.h"

#include <gtest/gtest.h>

namespace tarnwick {
namespace {

// Each surrogate without its partner gives one U+FFFD. In D83D D83D DE00 only the first is
// replaced; the other two still form a pair.
TEST(Utf, Utf16ToUtf8) {
  struct Case {
    std::u16string in;
    std::string out;
  } cases[] = {
      {u"", ""},
      {u"abc", "abc"},
      {u"\u00e4\u20ac", "\xC3\xA4\xE2\x82\xAC"},
      {u"\U0001F600", "\xF0\x9F\x98\x80"},
      {u"\U0010FFFF", "\xF4\x8F\xBF\xBF"},
      {std::u16string(1, u'\xD800'), "\xEF\xBF\xBD"},
      {std::u16string(1, u'\xDFFF'), "\xEF\xBF\xBD"},
      {u"a\xD83D"
       u"b",
       "a\xEF\xBF\xBD"
       "b"},
      {u"\xDE00\xD83D", "\xEF\xBF\xBD\xEF\xBF\xBD"},  // the pair reversed
      {u"\xD83D\xD83D\xDE00", "\xEF\xBF\xBD\xF0\x9F\x98\x80"},
      {std::u16string(u"a\0b", 3), std::string("a\0b", 3)},
  };
  for (const auto& c : cases) EXPECT_EQ(utf16_to_utf8(c.in), c.out);
}

// One U+FFFD stands for each bad byte in these cases, so the three bytes of an encoded surrogate
// give three.
TEST(Utf, Utf8ToUtf16EndsWithZero) {
  struct Case {
    std::string in;
    std::u16string out;  // without the ending 0
  } cases[] = {
      {"", u""},
      {"abc", u"abc"},
      {"\xC3\xA4\xE2\x82\xAC", u"\u00e4\u20ac"},
      {"\xF0\x9F\x98\x80", u"\U0001F600"},
      {"a\xFF"
       "b",
       u"a\uFFFDb"},
      {"\xC3", u"\uFFFD"},                                // cut sequence
      {"\xC0\xAF", u"\uFFFD\uFFFD"},                      // overlong
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},            // encoded surrogate
      {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
  };
  for (const auto& c : cases) {
    std::u16string got = utf8_to_utf16z(c.in);
    // Even an empty text yields the ending 0; back() and size() - 1 below rely on it.
    ASSERT_FALSE(got.empty()) << c.in;
    EXPECT_EQ(got.back(), u'\0') << c.in;
    EXPECT_EQ(got.substr(0, got.size() - 1), c.out) << c.in;
  }
}

}  // namespace
}  // namespace tarnwick
