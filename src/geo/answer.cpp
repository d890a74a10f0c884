#include "geo/answer.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>

namespace tarnwick {

namespace {

using json = nlohmann::json;

enum class Kind { Text, Number, Flag };

struct Field {
  std::string_view key;
  Kind kind;
};

// The keys in the order of the array form.
constexpr std::array<Field, 13> fields{{
    {"status", Kind::Text},
    {"message", Kind::Text},
    {"country", Kind::Text},
    {"countryCode", Kind::Text},
    {"regionName", Kind::Text},
    {"city", Kind::Text},
    {"lat", Kind::Number},
    {"lon", Kind::Number},
    {"isp", Kind::Text},
    {"org", Kind::Text},
    {"as", Kind::Text},
    {"hosting", Kind::Flag},
    {"query", Kind::Text},
}};

std::string* text_field(Answer& a, std::size_t i) {
  switch (i) {
    case 0:
      return &a.status;
    case 1:
      return &a.message;
    case 2:
      return &a.country;
    case 3:
      return &a.country_code;
    case 4:
      return &a.region_name;
    case 5:
      return &a.city;
    case 8:
      return &a.isp;
    case 9:
      return &a.org;
    case 10:
      return &a.as;
    case 12:
      return &a.query;
    default:
      return nullptr;
  }
}

// One value as the tokenizer delivered it.
struct Value {
  enum Type { Null, Bool, Signed, Unsigned, Float, String, Seq, Map } type = Null;
  bool flag = false;
  std::int64_t signed_number = 0;
  std::uint64_t unsigned_number = 0;
  double float_number = 0;
  std::string* text = nullptr;
};

std::string quoted_text(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + '"';
}

std::string float_text(double d) {
  char buf[64];
  auto end = std::to_chars(buf, buf + sizeof buf, d).ptr;
  std::string s(buf, end);
  if (s.find_first_of(".einf") == std::string::npos) s += ".0";
  return s;
}

std::string unexpected(const Value& v) {
  switch (v.type) {
    case Value::Null:
      return "null";
    case Value::Bool:
      return v.flag ? "boolean `true`" : "boolean `false`";
    case Value::Signed:
      return "integer `" + std::to_string(v.signed_number) + "`";
    case Value::Unsigned:
      return "integer `" + std::to_string(v.unsigned_number) + "`";
    case Value::Float:
      return "floating point `" + float_text(v.float_number) + "`";
    case Value::String:
      return "string " + quoted_text(*v.text);
    case Value::Seq:
      return "sequence";
    case Value::Map:
      return "map";
  }
  return "value";
}

std::string invalid_type(const Value& v, std::string_view expected) {
  return "invalid type: " + unexpected(v) + ", expected " + std::string(expected);
}

std::string_view expected_of(Kind kind) {
  switch (kind) {
    case Kind::Text:
      return "a string";
    case Kind::Number:
      return "f64";
    case Kind::Flag:
      return "a boolean";
  }
  return "";
}

// Stores `v` as field `i` of `a`; the error text when its type does not fit.
std::optional<std::string> assign(Answer& a, std::size_t i, const Value& v) {
  switch (fields[i].kind) {
    case Kind::Text:
      if (v.type != Value::String) break;
      *text_field(a, i) = std::move(*v.text);
      return std::nullopt;
    case Kind::Number: {
      double d;
      if (v.type == Value::Signed) {
        d = double(v.signed_number);
      } else if (v.type == Value::Unsigned) {
        d = double(v.unsigned_number);
      } else if (v.type == Value::Float) {
        d = v.float_number;
      } else {
        break;
      }
      (i == 6 ? a.lat : a.lon) = d;
      return std::nullopt;
    }
    case Kind::Flag:
      if (v.type != Value::Bool) break;
      a.hosting = v.flag;
      return std::nullopt;
  }
  return invalid_type(v, expected_of(fields[i].kind));
}

bool is_json_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Hands the tokenizer one byte at a time and remembers how far it has read, so that every
// event can be given the position where reading stopped.
class CountingIterator {
 public:
  using iterator_category = std::input_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;

  CountingIterator(const char* at, const char** furthest) : at_(at), furthest_(furthest) {}
  reference operator*() const { return *at_; }
  CountingIterator& operator++() {
    *furthest_ = ++at_;
    return *this;
  }
  CountingIterator operator++(int) {
    auto old = *this;
    ++*this;
    return old;
  }
  friend bool operator==(const CountingIterator& a, const CountingIterator& b) {
    return a.at_ == b.at_;
  }

 private:
  const char* at_;
  const char** furthest_;
};

// The typed layer over the tokenizer's events: the reply array of answers, and for syntax
// errors a record of where in the grammar the tokenizer was.
class Reader {
 public:
  explicit Reader(std::string_view body) : body_(body), furthest_(body.data()) {}

  const char** furthest() { return &furthest_; }
  std::vector<Answer>& answers() { return answers_; }
  const std::string& error() const { return error_; }

  // Events of the tokenizer (nlohmann's SAX interface).
  bool null() { return scalar(Value{}, read()); }
  bool boolean(bool b) {
    Value v{Value::Bool};
    v.flag = b;
    return scalar(v, read());
  }
  bool number_integer(json::number_integer_t n) {
    Value v{Value::Signed};
    v.signed_number = n;
    return scalar(v, number_end());
  }
  bool number_unsigned(json::number_unsigned_t n) {
    Value v{Value::Unsigned};
    v.unsigned_number = n;
    return scalar(v, number_end());
  }
  bool number_float(json::number_float_t d, const json::string_t&) {
    Value v{Value::Float};
    v.float_number = d;
    return scalar(v, number_end());
  }
  bool string(json::string_t& s) {
    Value v{Value::String};
    v.text = &s;
    return scalar(v, read());
  }
  bool binary(json::binary_t&) { return fail("unexpected binary value", read()); }
  bool start_object(std::size_t) { return start(Value::Map); }
  bool start_array(std::size_t) { return start(Value::Seq); }
  bool end_object() { return end(); }
  bool end_array() { return end(); }
  bool key(json::string_t& k);
  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& ex);

 private:
  // Where the grammar stands inside one open array or object.
  enum class After : std::uint8_t { Open, Key, Value };
  struct Frame {
    bool array;
    After after;
  };
  // What the typed layer expects next.
  enum class Expect { Reply, Answer, ObjectKey, ObjectValue, ArrayValue, Skip, Done };

  std::size_t read() const { return std::size_t(furthest_ - body_.data()); }
  // The tokenizer reads one byte past a number (a number never ends in anything but a digit).
  std::size_t number_end() const {
    std::size_t n = read();
    if (n > 0 && (body_[n - 1] < '0' || body_[n - 1] > '9')) --n;
    return n;
  }

  void value_done(std::size_t at);
  bool scalar(const Value& v, std::size_t at);
  bool start(Value::Type type);
  bool end();
  bool fail(std::string message, std::size_t at);
  std::size_t skip_space(std::size_t i) const {
    while (i < body_.size() && is_json_space(body_[i])) ++i;
    return i;
  }
  std::string syntax_message(std::size_t position, const std::string& what, std::size_t& at) const;
  static std::string string_message(const std::string& what);

  std::string_view body_;
  const char* furthest_;
  std::size_t last_event_ = 0;  // where reading stood after the last event
  std::vector<Frame> frames_;
  bool top_done_ = false;

  Expect expect_ = Expect::Reply;
  Answer answer_;
  std::bitset<13> seen_;
  int pending_ = -1;       // field of the value after a key; -1 for a key that is skipped
  std::size_t index_ = 0;  // next value of an answer in array form
  int skip_depth_ = 0;

  std::vector<Answer> answers_;
  std::string error_;
};

void Reader::value_done(std::size_t at) {
  last_event_ = at;
  if (frames_.empty()) {
    top_done_ = true;
  } else {
    frames_.back().after = After::Value;
  }
}

bool Reader::fail(std::string message, std::size_t at) {
  std::size_t line = 1, line_start = 0;
  for (std::size_t i = 0; i < at && i < body_.size(); ++i) {
    if (body_[i] == '\n') {
      ++line;
      line_start = i + 1;
    }
  }
  error_ =
      message + " at line " + std::to_string(line) + " column " + std::to_string(at - line_start);
  return false;
}

bool Reader::scalar(const Value& v, std::size_t at) {
  value_done(at);
  switch (expect_) {
    case Expect::Reply:
      return fail(invalid_type(v, "a sequence"), at);
    case Expect::Answer:
      return fail(invalid_type(v, "struct Answer"), at);
    case Expect::ObjectValue:
      expect_ = Expect::ObjectKey;
      if (pending_ < 0) return true;
      if (auto e = assign(answer_, std::size_t(pending_), v)) return fail(*e, at);
      return true;
    case Expect::ArrayValue:
      if (index_ >= fields.size()) return fail("trailing characters", at);
      if (auto e = assign(answer_, index_, v)) return fail(*e, at);
      ++index_;
      return true;
    case Expect::Skip:
      return true;
    case Expect::ObjectKey:
    case Expect::Done:
      break;
  }
  return fail("unexpected value", at);
}

bool Reader::start(Value::Type type) {
  std::size_t at = read();
  last_event_ = at;
  frames_.push_back({type == Value::Seq, After::Open});
  Value v{type};
  switch (expect_) {
    case Expect::Reply:
      if (type != Value::Seq) return fail(invalid_type(v, "a sequence"), at);
      expect_ = Expect::Answer;
      return true;
    case Expect::Answer:
      answer_ = Answer{};
      seen_.reset();
      index_ = 0;
      expect_ = type == Value::Seq ? Expect::ArrayValue : Expect::ObjectKey;
      return true;
    case Expect::ObjectValue:
      if (pending_ >= 0) return fail(invalid_type(v, expected_of(fields[pending_].kind)), at);
      expect_ = Expect::Skip;
      skip_depth_ = 1;
      return true;
    case Expect::ArrayValue:
      if (index_ >= fields.size()) return fail("trailing characters", at);
      return fail(invalid_type(v, expected_of(fields[index_].kind)), at);
    case Expect::Skip:
      ++skip_depth_;
      return true;
    case Expect::ObjectKey:
    case Expect::Done:
      break;
  }
  return fail("unexpected value", at);
}

bool Reader::end() {
  std::size_t at = read();
  frames_.pop_back();
  value_done(at);
  switch (expect_) {
    case Expect::Answer:
      expect_ = Expect::Done;
      return true;
    case Expect::ObjectKey:
      if (!seen_[0]) return fail("missing field `status`", at);
      answers_.push_back(std::move(answer_));
      expect_ = Expect::Answer;
      return true;
    case Expect::ArrayValue:
      if (index_ == 0) return fail("invalid length 0, expected struct Answer with 13 elements", at);
      answers_.push_back(std::move(answer_));
      expect_ = Expect::Answer;
      return true;
    case Expect::Skip:
      if (--skip_depth_ == 0) expect_ = Expect::ObjectKey;
      return true;
    case Expect::Reply:
    case Expect::ObjectValue:
    case Expect::Done:
      break;
  }
  return fail("unexpected end", at);
}

bool Reader::key(json::string_t& k) {
  std::size_t at = read();
  last_event_ = at;
  frames_.back().after = After::Key;
  if (expect_ == Expect::Skip) return true;
  pending_ = -1;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (fields[i].key != k) continue;
    if (seen_[i]) return fail("duplicate field `" + k + "`", at);
    seen_.set(i);
    pending_ = int(i);
  }
  expect_ = Expect::ObjectValue;
  return true;
}

std::string Reader::string_message(const std::string& what) {
  if (what.find("control character") != std::string::npos)
    return "control character (\\u0000-\\u001F) found while parsing a string";
  if (what.find("must be followed by U+DC00") != std::string::npos)
    return "lone leading surrogate in hex escape";
  if (what.find("must follow U+D800") != std::string::npos) return "invalid unicode code point";
  if (what.find("UTF-8") != std::string::npos) return "invalid unicode code point";
  return "invalid escape";
}

// Names the syntax error in the reader's own words, from where the grammar stood after the
// last event and the first byte of the token that failed; `at` becomes the position.
std::string Reader::syntax_message(std::size_t position, const std::string& what,
                                   std::size_t& at) const {
  const std::size_t size = body_.size();
  std::size_t t = skip_space(last_event_);
  at = std::min(t + 1, size);
  if (top_done_) return "trailing characters";

  // What the grammar wants at `t`, after the separator that may stand there.
  bool list_open = false, object_open = false, after_comma = false, want_key = false;
  if (frames_.empty()) {
    // the reply itself
  } else if (const Frame& f = frames_.back(); f.after == After::Open) {
    list_open = f.array;
    object_open = want_key = !f.array;
  } else {
    const char separator = f.after == After::Key ? ':' : ',';
    if (t >= size) return f.array ? "EOF while parsing a list" : "EOF while parsing an object";
    if (body_[t] != separator) {
      return f.after == After::Key ? "expected `:`"
             : f.array             ? "expected `,` or `]`"
                                   : "expected `,` or `}`";
    }
    after_comma = separator == ',';
    want_key = after_comma && !f.array;
    t = skip_space(t + 1);
    at = std::min(t + 1, size);
  }

  if (t >= size) {
    at = size;
    return list_open     ? "EOF while parsing a list"
           : object_open ? "EOF while parsing an object"
                         : "EOF while parsing a value";
  }
  // Faults inside a token are placed where the tokenizer found them.
  const bool lexer_eof = position > size;
  const std::size_t lexer_at = std::min(position, size);
  const char c = body_[t];
  if (c == '"') {
    at = lexer_at;
    return lexer_eof ? "EOF while parsing a string" : string_message(what);
  }
  if (want_key) return after_comma && c == '}' ? "trailing comma" : "key must be a string";
  if (c == '-' || (c >= '0' && c <= '9')) {
    at = lexer_at;
    if (what.find("number overflow") != std::string::npos) return "number out of range";
    return lexer_eof ? "EOF while parsing a value" : "invalid number";
  }
  if (c == 't' || c == 'f' || c == 'n') {
    at = lexer_at;
    return lexer_eof ? "EOF while parsing a value" : "expected ident";
  }
  if (after_comma && c == ']') return "trailing comma";
  return "expected value";
}

bool Reader::parse_error(std::size_t position, const std::string&,
                         const nlohmann::detail::exception& ex) {
  std::size_t at = 0;
  std::string message = syntax_message(position, ex.what(), at);
  return fail(std::move(message), at);
}

}  // namespace

std::variant<std::vector<Answer>, std::string> read_answers(std::string_view json_text) {
  // The tokenizer would skip a byte-order mark; nothing but white space may precede the array.
  if (json_text.substr(0, 3) == "\xEF\xBB\xBF") return "expected value at line 1 column 1";
  Reader reader(json_text);
  CountingIterator first(json_text.data(), reader.furthest());
  CountingIterator last(json_text.data() + json_text.size(), reader.furthest());
  if (!json::sax_parse(first, last, &reader)) return reader.error();
  return std::move(reader.answers());
}

}  // namespace tarnwick
