#include <array>
#include <fstream>
#include <nlohmann/json.hpp>
#include <system_error>
#include <unordered_set>

#include "app/settings.h"
#include "base/file_io.h"
#include "base/utf.h"

namespace tarnwick {

namespace {

using Json = nlohmann::json;

enum class Slot : std::uint8_t { Lang, ShowLan, ShowClosed, GeoOnline, RecentUrls, Ignored };

// The order of the values in the list form.
constexpr std::array<Slot, 5> list_order = {Slot::Lang, Slot::ShowLan, Slot::ShowClosed,
                                            Slot::GeoOnline, Slot::RecentUrls};

Slot slot_of_key(std::string_view key) {
  if (key == "lang") return Slot::Lang;
  if (key == "show_lan") return Slot::ShowLan;
  if (key == "show_closed") return Slot::ShowClosed;
  if (key == "geo_online") return Slot::GeoOnline;
  if (key == "recent_urls") return Slot::RecentUrls;
  return Slot::Ignored;
}

std::optional<Lang> lang_variant(std::string_view name) {
  if (name == "De") return Lang::De;
  if (name == "En") return Lang::En;
  return std::nullopt;
}

// The language value: null, "De" or "En", or an object with exactly one key "De" or "En"
// whose value is null. Fed the events of that one value.
class LangReader {
 public:
  enum class Step : std::uint8_t { Done, Failed, More };

  Step null() {
    if (state_ == State::Start) return done(std::nullopt);
    if (state_ == State::NeedNull) {
      state_ = State::NeedEnd;
      return Step::More;
    }
    return Step::Failed;
  }
  Step string(std::string_view text) {
    if (state_ != State::Start) return Step::Failed;
    auto lang = lang_variant(text);
    return lang ? done(lang) : Step::Failed;
  }
  Step start_object() {
    if (state_ != State::Start) return Step::Failed;
    state_ = State::NeedKey;
    return Step::More;
  }
  Step key(std::string_view text) {
    if (state_ != State::NeedKey) return Step::Failed;
    variant_ = lang_variant(text);
    if (!variant_) return Step::Failed;
    state_ = State::NeedNull;
    return Step::More;
  }
  Step end_object() { return state_ == State::NeedEnd ? done(variant_) : Step::Failed; }

  std::optional<Lang> value() const { return value_; }

 private:
  enum class State : std::uint8_t { Start, NeedKey, NeedNull, NeedEnd };
  Step done(std::optional<Lang> lang) {
    value_ = lang;
    return Step::Done;
  }
  State state_ = State::Start;
  std::optional<Lang> variant_;
  std::optional<Lang> value_;
};

// Reads the object or list form from the parser's events; any event outside the rules
// stops the parse. The parser is iterative, so deep nesting in ignored values is harmless.
class SettingsSax {
 public:
  Settings settings;

  bool null() { return scalar(Kind::Null); }
  bool boolean(bool value) {
    flag_ = value;
    return scalar(Kind::Bool);
  }
  bool number_integer(Json::number_integer_t) { return scalar(Kind::Other); }
  bool number_unsigned(Json::number_unsigned_t) { return scalar(Kind::Other); }
  bool number_float(Json::number_float_t, const std::string&) { return scalar(Kind::Other); }
  bool binary(Json::binary_t&) { return false; }
  bool string(std::string& value) {
    if (skip_depth_ > 0) return true;
    if (in_ == In::Urls) {
      settings.recent_urls.push_back(std::move(value));
      return true;
    }
    if (in_ == In::Lang) return lang_step(lang_.string(value));
    text_ = &value;
    return scalar(Kind::String);
  }

  bool start_object(std::size_t) {
    if (skip_depth_ > 0) return ++skip_depth_, true;
    if (form_ == Form::None) return form_ = Form::Object, true;
    if (in_ == In::Lang) return lang_step(lang_.start_object());
    if (in_ == In::Urls || !begin_value()) return false;
    if (slot_ == Slot::Lang) {
      in_ = In::Lang;
      lang_ = {};
      return lang_step(lang_.start_object());
    }
    if (slot_ == Slot::Ignored) return skip_depth_ = 1, true;
    return false;
  }
  bool key(std::string& key) {
    if (skip_depth_ > 0) return true;
    if (in_ == In::Lang) return lang_step(lang_.key(key));
    if (!seen_keys_.insert(key).second) return false;
    slot_ = slot_of_key(key);
    return true;
  }
  bool end_object() {
    if (skip_depth_ > 0) return --skip_depth_, true;
    if (in_ == In::Lang) return lang_step(lang_.end_object());
    return true;  // the object form ends; the parser rejects anything but white space after it
  }

  bool start_array(std::size_t) {
    if (skip_depth_ > 0) return ++skip_depth_, true;
    if (form_ == Form::None) return form_ = Form::List, true;
    if (in_ != In::Top || !begin_value()) return false;
    if (slot_ == Slot::RecentUrls) return in_ = In::Urls, true;
    if (slot_ == Slot::Ignored) return skip_depth_ = 1, true;
    return false;
  }
  bool end_array() {
    if (skip_depth_ > 0) return --skip_depth_, true;
    if (in_ == In::Urls) return in_ = In::Top, true;
    return true;  // the list form ends
  }

  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) {
    return false;
  }

 private:
  enum class Kind : std::uint8_t { Null, Bool, String, Other };
  enum class Form : std::uint8_t { None, Object, List };
  enum class In : std::uint8_t { Top, Lang, Urls };

  // A value of the top level starts; in the list form its position picks its slot.
  bool begin_value() {
    if (form_ != Form::List) return true;
    if (list_pos_ == list_order.size()) return false;
    slot_ = list_order[list_pos_++];
    return true;
  }

  bool scalar(Kind kind) {
    if (skip_depth_ > 0) return true;
    if (in_ == In::Lang) return kind == Kind::Null && lang_step(lang_.null());
    if (in_ != In::Top || form_ == Form::None || !begin_value()) return false;
    switch (slot_) {
      case Slot::Lang:
        lang_ = {};
        if (kind == Kind::Null) return lang_step(lang_.null());
        if (kind == Kind::String) return lang_step(lang_.string(*text_));
        return false;
      case Slot::ShowLan:
        return set_flag(kind, settings.show_lan);
      case Slot::ShowClosed:
        return set_flag(kind, settings.show_closed);
      case Slot::GeoOnline:
        return set_flag(kind, settings.geo_online);
      case Slot::RecentUrls:
        return false;
      case Slot::Ignored:
        return true;
    }
    return false;
  }

  // Only the literals true and false.
  bool set_flag(Kind kind, bool& field) {
    if (kind != Kind::Bool) return false;
    field = flag_;
    return true;
  }

  bool lang_step(LangReader::Step step) {
    if (step == LangReader::Step::Failed) return false;
    if (step == LangReader::Step::Done) {
      settings.lang = lang_.value();
      in_ = In::Top;
    }
    return true;
  }

  Form form_ = Form::None;
  In in_ = In::Top;
  Slot slot_ = Slot::Ignored;
  std::size_t list_pos_ = 0;
  std::size_t skip_depth_ = 0;
  std::unordered_set<std::string> seen_keys_;
  LangReader lang_;
  bool flag_ = false;
  const std::string* text_ = nullptr;
};

bool is_json_white_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

}  // namespace

Settings parse_settings(std::string_view bytes) {
  // The parser would take a NUL byte for the end of the text; JSON has no place for one.
  if (!is_valid_utf8(bytes) || bytes.find('\0') != std::string_view::npos) return {};
  // The value must open with a brace or a bracket; a byte-order mark is not white space
  // (the parser would skip it otherwise).
  std::size_t first = 0;
  while (first < bytes.size() && is_json_white_space(bytes[first])) ++first;
  if (first == bytes.size() || (bytes[first] != '{' && bytes[first] != '[')) return {};

  SettingsSax sax;
  bool ok = false;
  try {
    ok = Json::sax_parse(bytes.begin(), bytes.end(), &sax, Json::input_format_t::json, true);
  } catch (const std::exception&) {
    ok = false;
  }
  return ok ? std::move(sax.settings) : Settings{};
}

Settings load_settings_from(const std::filesystem::path& file) {
  // Only a regular file of a sane size: a FIFO would block the start and a device such as
  // /dev/zero would never end.
  const auto bytes = read_whole_file(file, settings_size_limit);
  return bytes ? parse_settings(*bytes) : Settings{};
}

Settings load_settings() {
  return load_settings_from(settings_dir() / "settings.json");
}

}  // namespace tarnwick
