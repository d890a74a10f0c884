/*
 * Checks the text helpers for UTF-8: lower-casing beyond ASCII, trimming and splitting at Unicode
 * white space, and a comparison that ignores case for ASCII letters only. Lower-casing can change
 * the length of a text and depends on neighbouring letters, as the sigma cases show.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/unicode.h"

namespace tarnwick {
namespace {

TEST(ToLower, FullMapping) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"WWW.Example.COM", "www.example.com"},  // ASCII fast path
      {"", ""},
      {"\u00C4RGER \u00D6L", "\u00E4rger \u00F6l"},
      {"\u0130STANBUL", "i\u0307stanbul"},  // one character becomes two
      {"\u1E9E", "\u00DF"},                 // capital sharp s, three bytes to two
      {"\u039F\u0394\u039F\u03A3", "\u03BF\u03B4\u03BF\u03C2"},  // final sigma
      {"\u03A3\u0391\u03A3 \u03A3\u0391\u03A3.", "\u03C3\u03B1\u03C2 \u03C3\u03B1\u03C2."},
      {"\u03A3", "\u03C3"},  // a lone sigma is not final
      {"M\u00DCNCHEN.DE.", "m\u00FCnchen.de."},
      {"\xF0\x9D\x90\x80", "\xF0\x9D\x90\x80"},  // mathematical bold A has no lower case
  };
  for (const auto& c : cases) EXPECT_EQ(to_lower(c.in), c.out) << c.in;
}

// The text grows on the way: each round is 3 bytes in and 4 bytes out, so 6000 bytes become 8000.
TEST(ToLower, LongTextAndReusedBuffer) {
  std::string upper, lower;
  for (int i = 0; i < 2000; ++i) upper += "\u0130A";
  for (int i = 0; i < 2000; ++i) lower += "i\u0307a";
  std::string out = "left over";
  to_lower_into(upper, out);
  EXPECT_EQ(out, lower);
  // The short result must replace the 8000 bytes still in the buffer, not follow or overlay them.
  to_lower_into("ABC", out);
  EXPECT_EQ(out, "abc");
}

TEST(ToLower, InvalidBytesAreKept) {
  // Two literals, because the B would otherwise be read as another digit of the hex escape.
  std::string out = to_lower(
      "A\xFF"
      "B\xC3");
  EXPECT_EQ(out.size(), 4u);
  EXPECT_EQ(out[0], 'a');
  EXPECT_EQ(out[2], 'b');
}

TEST(WhiteSpace, TrimAndSplit) {
  EXPECT_EQ(trim_white_space(" \t\u00A0name\u3000\u2028 "), "name");
  EXPECT_EQ(trim_white_space("a b"), "a b");
  EXPECT_EQ(trim_white_space("\u200Bx\u200B"),
            "\u200Bx\u200B");  // zero width space is not White_Space
  EXPECT_EQ(trim_white_space(" \u0085 "), "");
  EXPECT_EQ(trim_white_space(""), "");

  using Words = std::vector<std::string_view>;
  // Several separators in a row, and those at either end, yield no empty words.
  EXPECT_EQ(split_white_space("  chrome\u00A0\u00A0 firefox\u2003\n443 "),
            (Words{"chrome", "firefox", "443"}));
  EXPECT_EQ(split_white_space("\u00E4\u00F6 \u00FC"), (Words{"\u00E4\u00F6", "\u00FC"}));
  EXPECT_EQ(split_white_space(" \u3000 "), Words{});
  EXPECT_EQ(split_white_space("one"), Words{"one"});
}

TEST(EqIgnoreAsciiCase, AsciiLettersOnly) {
  EXPECT_TRUE(eq_ignore_ascii_case("Example.COM", "example.com"));
  EXPECT_TRUE(eq_ignore_ascii_case("", ""));
  EXPECT_FALSE(eq_ignore_ascii_case("example.com", "example.co"));
  EXPECT_FALSE(eq_ignore_ascii_case("\u00C4", "\u00E4"));
  // The two differ by 0x20, just as a capital and its small letter do, so folding by that bit
  // alone would call them equal.
  EXPECT_FALSE(eq_ignore_ascii_case("[", "{"));  // not letters: no case to ignore
}

}  // namespace
}  // namespace tarnwick
