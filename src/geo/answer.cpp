/*
 * Parses a JSON array of answers with a hand-written reader and returns either the answers or one
 * error text with line and column. read_answers() runs Reader::reply(), which calls answer() for
 * each element. An element is an object, matched by key, or an array, matched by the order of the
 * fields table. Both forms end in field_value(), which checks the type and writes the member
 * through the table's member pointers. The parsing methods share the position read_ and return
 * false once fail() has set error_, and their callers pass that false straight up.
 */
#include "geo/answer.h"

#include <array>
#include <bitset>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <system_error>

#include "base/utf.h"

namespace tarnwick {

namespace {

// The reader is our own, so that every text a user reads (what was expected, what was found,
// the position) comes from its state and stays the same whatever JSON library the rest of the
// program uses.

// One answer field: its key and the member it fills.
struct Field {
  // The helper functions below set exactly one of the three pointers. Which one is not null
  // decides the JSON type the field accepts.
  std::string_view key;
  std::string Answer::*text = nullptr;
  double Answer::*number = nullptr;
  bool Answer::*flag = nullptr;
};

constexpr Field text_field(std::string_view key, std::string Answer::*member) {
  return {key, member, nullptr, nullptr};
}
constexpr Field number_field(std::string_view key, double Answer::*member) {
  return {key, nullptr, member, nullptr};
}
constexpr Field flag_field(std::string_view key, bool Answer::*member) {
  return {key, nullptr, nullptr, member};
}

// The keys in the order of the array form.
constexpr std::array<Field, 13> fields{{
    text_field("status", &Answer::status),
    text_field("message", &Answer::message),
    text_field("country", &Answer::country),
    text_field("countryCode", &Answer::country_code),
    text_field("regionName", &Answer::region_name),
    text_field("city", &Answer::city),
    number_field("lat", &Answer::lat),
    number_field("lon", &Answer::lon),
    text_field("isp", &Answer::isp),
    text_field("org", &Answer::org),
    text_field("as", &Answer::as),
    flag_field("hosting", &Answer::hosting),
    text_field("query", &Answer::query),
}};
// answer_object() tests this index to demand its one required key; the assertion catches a
// reordering of the table.
constexpr std::size_t status_field = 0;
static_assert(fields[status_field].key == "status");

std::string_view expected_of(const Field& field) {
  if (field.number) return "f64";
  if (field.flag) return "a boolean";
  return "a string";
}

// One complete scalar as read from the text.
struct Scalar {
  // Only the member that matches type holds a value. number() uses Signed for integers with a
  // minus sign and Unsigned for the others.
  enum Type { Null, Bool, Signed, Unsigned, Float, String } type = Null;
  bool flag = false;
  std::int64_t signed_number = 0;
  std::uint64_t unsigned_number = 0;
  double float_number = 0;
  std::string text;
};

std::string quoted_text(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    // Only quotation marks and backslashes are escaped; a line break in the value goes into the
    // message as it is.
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + '"';
}

std::string float_text(double d) {
  char buf[64];
  auto end = std::to_chars(buf, buf + sizeof buf, d).ptr;
  std::string s(buf, end);
  // to_chars writes the shortest form, so 1.0 comes out as 1 and gets .0 added. 1e+20 already
  // shows by its e that it is no integer.
  if (s.find_first_of(".einf") == std::string::npos) s += ".0";
  return s;
}

// How a found value is named in a type error.
std::string found_text(const Scalar& v) {
  switch (v.type) {
    case Scalar::Null:
      return "null";
    case Scalar::Bool:
      return v.flag ? "boolean `true`" : "boolean `false`";
    case Scalar::Signed:
      return "integer `" + std::to_string(v.signed_number) + "`";
    case Scalar::Unsigned:
      return "integer `" + std::to_string(v.unsigned_number) + "`";
    case Scalar::Float:
      return "floating point `" + float_text(v.float_number) + "`";
    case Scalar::String:
      return "string " + quoted_text(v.text);
  }
  return "value";
}

bool is_json_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// For a well-formed JSON number that is not zero: the decimal exponent of its first
// significant digit plus one (1 for 1.5, 3 for 250, -1 for 0.05, 1000 for 1e999).
long long magnitude_of(std::string_view number) {
  const std::size_t e = number.find_first_of("eE");
  long long exponent = 0;
  if (e != std::string_view::npos) {
    std::string_view text = number.substr(e + 1);
    // from_chars accepts a minus sign but no plus sign.
    if (!text.empty() && text[0] == '+') text.remove_prefix(1);
    auto r = std::from_chars(text.data(), text.data() + text.size(), exponent);
    constexpr long long far = 1LL << 40;  // beyond any digit count the reply can hold
    if (r.ec == std::errc::result_out_of_range) exponent = text[0] == '-' ? -far : far;
    number = number.substr(0, e);
  }
  long long position = 0;
  bool before_point = true, significant = false;
  for (char c : number) {
    if (c == '.') {
      before_point = false;
    } else if (is_digit(c)) {
      // Zeros count only after the first other digit. In 0.05 the first 0 changes nothing, the 0
      // after the point makes position -1, and the 5 leaves it there.
      significant = significant || c != '0';
      if (before_point && significant) ++position;
      if (!before_point && !significant) --position;
    }
  }
  return position + exponent;
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// string() joins or rejects surrogates before it calls this, so cp is always a real character.
void append_utf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += char(cp);
  } else if (cp < 0x800) {
    out += char(0xC0 | (cp >> 6));
    out += char(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += char(0xE0 | (cp >> 12));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  } else {
    out += char(0xF0 | (cp >> 18));
    out += char(0x80 | ((cp >> 12) & 0x3F));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  }
}

// Reads the reply byte by byte. `read_` counts the bytes consumed; an error is placed at the
// last byte read, so a value whose first byte already shows the wrong type (a bracket or a
// brace) is reported before that byte.
class Reader {
 public:
  // body_ is only a view, so the text must outlive the Reader. The position is not reset, so one
  // Reader serves one reply.
  explicit Reader(std::string_view body) : body_(body) {}

  // Appends the answers in the order of the reply. After a false return the vector may still hold
  // those read before the error.
  bool reply(std::vector<Answer>& answers);
  const std::string& error() const { return error_; }

 private:
  bool at_end() const { return read_ >= body_.size(); }
  // There is no bounds check here, so callers must have ruled out at_end() first.
  char peek() const { return body_[read_]; }
  void skip_space() {
    while (!at_end() && is_json_space(peek())) ++read_;
  }
  // Fails with `message` at the current position.
  bool fail(std::string_view message);
  // Consumes the offending byte, then fails there.
  bool fail_after_next(std::string_view message) {
    ++read_;
    return fail(message);
  }

  // These methods expect read_ on the first byte of their item, not at the end of the text. On
  // success they leave it just past the item.
  bool answer(std::vector<Answer>& answers);
  bool answer_object(Answer& a);
  bool answer_array(Answer& a);
  bool field_value(Answer& a, const Field& field);
  bool object_key(std::string& key, bool after_comma);

  // A scalar starting at the current byte (white space skipped); false with the error set
  // when the text there is no scalar or broken.
  bool scalar(Scalar& v);
  bool string(std::string& out);
  bool number(Scalar& v);
  bool literal(std::string_view word);
  // Reads one value of any kind and drops it; nesting is tracked without recursion.
  bool skip_value();

  std::string_view body_;
  std::size_t read_ = 0;
  std::string error_;
};

bool Reader::fail(std::string_view message) {
  std::size_t line = 1, line_start = 0;
  for (std::size_t i = 0; i < read_ && i < body_.size(); ++i) {
    if (body_[i] == '\n') {
      ++line;
      line_start = i + 1;
    }
  }
  error_ = std::string(message) + " at line " + std::to_string(line) + " column " +
           std::to_string(read_ - line_start);
  return false;
}

bool Reader::reply(std::vector<Answer>& answers) {
  skip_space();
  if (at_end()) return fail("EOF while parsing a value");
  if (peek() == '{') return fail("invalid type: map, expected a sequence");
  if (peek() != '[') {
    Scalar v;
    // A scalar is read in full before it is refused, so that the message can name its value. If it
    // is broken itself, that error wins.
    if (!scalar(v)) return false;
    return fail("invalid type: " + found_text(v) + ", expected a sequence");
  }
  ++read_;
  skip_space();
  if (at_end()) return fail("EOF while parsing a list");
  if (peek() == ']') {
    // An empty list is a valid reply without answers.
    ++read_;
  } else {
    while (true) {
      if (!answer(answers)) return false;
      skip_space();
      if (at_end()) return fail("EOF while parsing a list");
      if (peek() == ']') {
        ++read_;
        break;
      }
      if (peek() != ',') return fail_after_next("expected `,` or `]`");
      ++read_;
      skip_space();
      if (at_end()) return fail("EOF while parsing a value");
      // A value has to follow the comma. Without this test answer() would report the bracket as a
      // missing value.
      if (peek() == ']') return fail_after_next("trailing comma");
    }
  }
  skip_space();
  if (!at_end()) return fail_after_next("trailing characters");
  return true;
}

bool Reader::answer(std::vector<Answer>& answers) {
  // Built locally and appended only when complete, so no half-filled answer reaches the list.
  Answer a;
  if (peek() == '{') {
    if (!answer_object(a)) return false;
  } else if (peek() == '[') {
    if (!answer_array(a)) return false;
  } else {
    Scalar v;
    if (!scalar(v)) return false;
    return fail("invalid type: " + found_text(v) + ", expected struct Answer");
  }
  answers.push_back(std::move(a));
  return true;
}

bool Reader::object_key(std::string& key, bool after_comma) {
  // The caller must not be at the end of the text. A closing brace gets its own message only after
  // a comma, since answer_object() deals with an empty object before calling this.
  if (peek() != '"')
    return fail_after_next(after_comma && peek() == '}' ? "trailing comma"
                                                        : "key must be a string");
  return string(key);
}

bool Reader::answer_object(Answer& a) {
  ++read_;  // the brace
  std::bitset<fields.size()> seen;
  skip_space();
  if (at_end()) return fail("EOF while parsing an object");
  bool after_comma = false;
  if (peek() != '}') {
    std::string key;
    while (true) {
      if (!object_key(key, after_comma)) return false;
      const Field* field = nullptr;
      for (std::size_t i = 0; i < fields.size(); ++i) {
        if (fields[i].key != key) continue;
        // Tested before the value is read, so a second status key fails right behind the key.
        // Unknown keys are not tracked and may repeat.
        if (seen[i]) return fail("duplicate field `" + key + "`");
        seen.set(i);
        field = &fields[i];
      }
      skip_space();
      if (at_end()) return fail("EOF while parsing an object");
      if (peek() != ':') return fail_after_next("expected `:`");
      ++read_;
      skip_space();
      if (at_end()) return fail("EOF while parsing a value");
      // An unknown key leaves field null. Its value is still parsed in full, so broken JSON inside
      // it fails the reply.
      if (!(field ? field_value(a, *field) : skip_value())) return false;
      skip_space();
      if (at_end()) return fail("EOF while parsing an object");
      if (peek() == '}') break;
      if (peek() != ',') return fail_after_next("expected `,` or `}`");
      ++read_;
      skip_space();
      if (at_end()) return fail("EOF while parsing a value");
      after_comma = true;
    }
  }
  ++read_;  // the closing brace
  // An empty object ends here too. The brace is consumed first, so the error points at it.
  if (!seen[status_field]) return fail("missing field `status`");
  return true;
}

bool Reader::answer_array(Answer& a) {
  ++read_;  // the bracket
  skip_space();
  if (at_end()) return fail("EOF while parsing a list");
  if (peek() == ']') {
    ++read_;
    // The 13 is written out and has to be changed by hand together with the size of fields.
    return fail("invalid length 0, expected struct Answer with 13 elements");
  }
  for (std::size_t index = 0;; ++index) {
    // Reached when all fields are filled and a comma announces one more value.
    if (index == fields.size()) return fail_after_next("trailing characters");
    if (!field_value(a, fields[index])) return false;
    skip_space();
    if (at_end()) return fail("EOF while parsing a list");
    // The list may end after any element; the members of the remaining fields keep the values of a
    // fresh Answer.
    if (peek() == ']') break;
    if (peek() != ',') return fail_after_next("expected `,` or `]`");
    ++read_;
    skip_space();
    if (at_end()) return fail("EOF while parsing a value");
    if (peek() == ']') return fail_after_next("trailing comma");
  }
  ++read_;  // the closing bracket
  return true;
}

bool Reader::field_value(Answer& a, const Field& field) {
  const std::string expected(expected_of(field));
  // scalar() knows no containers and would only say that a value was expected, so they are turned
  // away first with a type error.
  if (peek() == '{') return fail("invalid type: map, expected " + expected);
  if (peek() == '[') return fail("invalid type: sequence, expected " + expected);
  Scalar v;
  // A text field takes its string straight into the member. A string meant for a number or a flag
  // goes through scalar() instead and fails below with its text quoted.
  if (field.text && peek() == '"') return string(a.*field.text);
  if (!scalar(v)) return false;
  // A number field takes integers as well: 51 arrives as Unsigned and is stored as 51.0.
  if (field.number && v.type == Scalar::Signed) {
    a.*field.number = double(v.signed_number);
  } else if (field.number && v.type == Scalar::Unsigned) {
    a.*field.number = double(v.unsigned_number);
  } else if (field.number && v.type == Scalar::Float) {
    a.*field.number = v.float_number;
  } else if (field.flag && v.type == Scalar::Bool) {
    a.*field.flag = v.flag;
  } else {
    // No field accepts null, so a null ends here as well, for example with "invalid type: null,
    // expected a string".
    return fail("invalid type: " + found_text(v) + ", expected " + expected);
  }
  return true;
}

bool Reader::scalar(Scalar& v) {
  const char c = peek();
  if (c == '"') {
    // The type is set before the rest is read, so v means nothing after a false return.
    v.type = Scalar::String;
    return string(v.text);
  }
  if (c == '-' || is_digit(c)) return number(v);
  if (c == 't' || c == 'f') {
    v.type = Scalar::Bool;
    v.flag = c == 't';
    return literal(v.flag ? "true" : "false");
  }
  if (c == 'n') {
    v.type = Scalar::Null;
    return literal("null");
  }
  return fail_after_next("expected value");
}

bool Reader::literal(std::string_view word) {
  // Comparing byte by byte places the error at the first wrong byte: trap fails at the a, while
  // tru at the end of the text is an EOF.
  for (char expected : word) {
    if (at_end()) return fail("EOF while parsing a value");
    if (peek() != expected) return fail_after_next("expected ident");
    ++read_;
  }
  return true;
}

bool Reader::number(Scalar& v) {
  const std::size_t start = read_;
  // Takes one or more digits. JSON allows no empty run, so 1. and 1e both fail here.
  auto digits = [&]() {
    if (at_end()) return fail("EOF while parsing a value");
    if (!is_digit(peek())) return fail_after_next("invalid number");
    while (!at_end() && is_digit(peek())) ++read_;
    return true;
  };
  const bool negative = peek() == '-';
  if (negative) ++read_;
  // A leading zero stands alone: 01 ends as the number 0, and inside a list the 1 is then refused
  // for lack of a comma.
  if (!at_end() && peek() == '0') {
    ++read_;
  } else if (!digits()) {
    return false;
  }
  bool integer = true;
  if (!at_end() && peek() == '.') {
    ++read_;
    integer = false;
    if (!digits()) return false;
  }
  if (!at_end() && (peek() == 'e' || peek() == 'E')) {
    ++read_;
    integer = false;
    if (!at_end() && (peek() == '+' || peek() == '-')) ++read_;
    if (!digits()) return false;
  }
  const char* first = body_.data() + start;
  const char* last = body_.data() + read_;
  // An integer beyond 64 bits is not an error but falls through to floating point, for example
  // 18446744073709551616, one above the unsigned limit.
  if (integer) {
    if (negative) {
      auto r = std::from_chars(first, last, v.signed_number);
      if (r.ec == std::errc{}) return v.type = Scalar::Signed, true;
    } else {
      auto r = std::from_chars(first, last, v.unsigned_number);
      if (r.ec == std::errc{}) return v.type = Scalar::Unsigned, true;
    }
  }
  v.type = Scalar::Float;
  auto r = std::from_chars(first, last, v.float_number);
  // from_chars reports both directions with this one code and leaves the number unset, so the text
  // has to decide: 1e999 has magnitude 1000 and fails, 1e-999 has -998 and becomes zero.
  if (r.ec == std::errc::result_out_of_range) {
    // Too small to represent reads as zero; too large is an error.
    if (magnitude_of(std::string_view(first, std::size_t(last - first))) > 0)
      return fail("number out of range");
    v.float_number = negative ? -0.0 : 0.0;
  } else if (r.ec != std::errc{}) {
    return fail("number out of range");
  }
  return true;
}

bool Reader::string(std::string& out) {
  // Clearing lets a caller reuse one buffer for many strings, as answer_object() does with its
  // key.
  out.clear();
  ++read_;  // the quotation mark
  auto hex4 = [&](char32_t& unit) {
    unit = 0;
    for (int i = 0; i < 4; ++i) {
      if (at_end()) return fail("EOF while parsing a string");
      const int h = hex_value(peek());
      // The digit is consumed before it is judged, so the error position is the wrong digit
      // itself.
      ++read_;
      if (h < 0) return fail("invalid escape");
      unit = unit * 16 + char32_t(h);
    }
    return true;
  };
  while (true) {
    // Plain characters in one go.
    std::size_t run = read_;
    while (run < body_.size()) {
      const auto b = static_cast<unsigned char>(body_[run]);
      // The run stops at bytes that need a decision: the closing quotation mark, an escape, a
      // control character or a byte outside ASCII.
      if (b == '"' || b == '\\' || b < 0x20 || b >= 0x80) break;
      ++run;
    }
    out.append(body_.data() + read_, run - read_);
    read_ = run;
    if (at_end()) return fail("EOF while parsing a string");
    const auto b = static_cast<unsigned char>(peek());
    if (b == '"') {
      ++read_;
      return true;
    }
    if (b < 0x20)
      return fail_after_next("control character (\\u0000-\\u001F) found while parsing a string");
    if (b >= 0x80) {
      char32_t cp;
      // A multi-byte character is checked before it is copied, so malformed UTF-8 never gets into
      // out.
      const std::size_t n = decode_utf8(body_, read_, cp);
      if (n == 0) return fail_after_next("invalid unicode code point");
      out.append(body_.data() + read_, n);
      read_ += n;
      continue;
    }
    // An escape.
    ++read_;
    if (at_end()) return fail("EOF while parsing a string");
    const char e = peek();
    ++read_;
    // Each continue goes on with the outer loop; only u breaks out of the switch to reach the hex
    // digits below.
    switch (e) {
      case '"':
      case '\\':
      case '/':
        out += e;
        continue;
      case 'b':
        out += '\b';
        continue;
      case 'f':
        out += '\f';
        continue;
      case 'n':
        out += '\n';
        continue;
      case 'r':
        out += '\r';
        continue;
      case 't':
        out += '\t';
        continue;
      case 'u':
        break;
      default:
        return fail("invalid escape");
    }
    char32_t unit;
    if (!hex4(unit)) return false;
    // The second half of a pair is read below together with its first, so a low surrogate met here
    // has no partner.
    if (unit >= 0xDC00 && unit <= 0xDFFF) return fail("invalid unicode code point");
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      for (char expected : {'\\', 'u'}) {
        if (at_end()) return fail("EOF while parsing a string");
        const bool ok = peek() == expected;
        ++read_;
        if (!ok) return fail("lone leading surrogate in hex escape");
      }
      char32_t low;
      if (!hex4(low)) return false;
      if (low < 0xDC00 || low > 0xDFFF) return fail("lone leading surrogate in hex escape");
      unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
    }
    append_utf8(out, unit);
  }
}

bool Reader::skip_value() {
  // The last entry decides which closing byte and which messages apply. Once the stack is empty
  // after a value, the whole value has been skipped.
  std::vector<bool> open;  // true for an array, false for an object
  std::string scratch;
  // Value reads a scalar or opens a container, Key reads a key with its colon, and After looks for
  // a comma or the closing byte.
  enum class Next { Value, Key, After } next = Next::Value;
  while (true) {
    if (next == Next::Key) {
      // Passing true also suits the first key of an object, because the branch that opens it has
      // already made sure of a quotation mark.
      if (!object_key(scratch, true)) return false;
      skip_space();
      if (at_end()) return fail("EOF while parsing an object");
      if (peek() != ':') return fail_after_next("expected `:`");
      ++read_;
      next = Next::Value;
    }
    if (next == Next::Value) {
      skip_space();
      if (at_end()) return fail("EOF while parsing a value");
      const char c = peek();
      if (c == '[' || c == '{') {
        ++read_;
        open.push_back(c == '[');
        skip_space();
        if (at_end())
          return fail(c == '[' ? "EOF while parsing a list" : "EOF while parsing an object");
        const char closer = c == '[' ? ']' : '}';
        if (peek() == closer) {
          ++read_;
          open.pop_back();
          next = Next::After;
        } else if (c == '{') {
          if (peek() != '"') return fail_after_next("key must be a string");
          next = Next::Key;
        }
        // In an array with elements next is still Value, so the following pass reads the first
        // one.
        continue;
      }
      Scalar v;
      if (!scalar(v)) return false;
      next = Next::After;
    }
    // After a value.
    if (open.empty()) return true;
    const bool array = open.back();
    skip_space();
    if (at_end()) return fail(array ? "EOF while parsing a list" : "EOF while parsing an object");
    if (peek() == (array ? ']' : '}')) {
      ++read_;
      open.pop_back();
      // A closed container is itself a finished value, so next stays After. In {"a":[1]} the ] is
      // followed by a look for a comma or the brace.
      continue;
    }
    if (peek() != ',')
      return fail_after_next(array ? "expected `,` or `]`" : "expected `,` or `}`");
    ++read_;
    skip_space();
    if (at_end()) return fail("EOF while parsing a value");
    if (array) {
      if (peek() == ']') return fail_after_next("trailing comma");
      next = Next::Value;
    } else {
      next = Next::Key;
    }
  }
}

}  // namespace

std::variant<std::vector<Answer>, std::string> read_answers(std::string_view json_text) {
  Reader reader(json_text);
  std::vector<Answer> answers;
  // Answers read before an error are dropped with the local vector, so the caller gets the whole
  // list or only the error text.
  if (!reader.reply(answers)) return reader.error();
  return answers;
}

}  // namespace tarnwick
