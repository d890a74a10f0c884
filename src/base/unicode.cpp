#include "base/unicode.h"

#include <unicode/ucasemap.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <memory>

namespace tarnwick {

namespace {

bool is_ascii(std::string_view text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

char ascii_lower(char c) {
  return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

struct CaseMapDeleter {
  void operator()(UCaseMap* m) const { ucasemap_close(m); }
};

UCaseMap* case_map() {
  // Root locale mapping; one per thread since a UCaseMap is not shared safely.
  thread_local std::unique_ptr<UCaseMap, CaseMapDeleter> map = [] {
    UErrorCode status = U_ZERO_ERROR;
    return std::unique_ptr<UCaseMap, CaseMapDeleter>(ucasemap_open("", 0, &status));
  }();
  return map.get();
}

// Length in bytes of a White_Space character at text[i], or 0.
std::size_t white_space_at(std::string_view text, std::size_t i) {
  auto c = static_cast<unsigned char>(text[i]);
  if (c < 0x80) return (c == ' ' || (c >= 0x09 && c <= 0x0D)) ? 1 : 0;
  UChar32 cp;
  int32_t pos = int32_t(i);
  U8_NEXT(text.data(), pos, int32_t(text.size()), cp);
  if (cp < 0) return 0;
  return u_hasBinaryProperty(cp, UCHAR_WHITE_SPACE) ? std::size_t(pos) - i : 0;
}

}  // namespace

void to_lower_into(std::string_view text, std::string& out) {
  out.clear();
  if (is_ascii(text)) {
    out.resize(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) out[i] = ascii_lower(text[i]);
    return;
  }
  UCaseMap* map = case_map();
  out.resize(text.size() + text.size() / 2 + 8);
  for (int attempt = 0; map && attempt < 2; ++attempt) {
    UErrorCode status = U_ZERO_ERROR;
    int32_t n = ucasemap_utf8ToLower(map, out.data(), int32_t(out.size()), text.data(),
                                     int32_t(text.size()), &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
      out.resize(std::size_t(n));
      continue;
    }
    if (U_FAILURE(status)) break;
    out.resize(std::size_t(n));
    return;
  }
  // Fall back to ASCII mapping rather than losing the text.
  out.assign(text);
  for (char& c : out) c = ascii_lower(c);
}

std::string to_lower(std::string_view text) {
  std::string out;
  to_lower_into(text, out);
  return out;
}

std::string_view trim_white_space(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t n = white_space_at(text, start);
    if (!n) break;
    start += n;
  }
  std::size_t end = text.size();
  while (end > start) {
    // Step back to the start of the last character.
    std::size_t k = end - 1;
    while (k > start && (static_cast<unsigned char>(text[k]) & 0xC0) == 0x80) --k;
    std::size_t n = white_space_at(text, k);
    if (!n || k + n != end) break;
    end = k;
  }
  return text.substr(start, end - start);
}

std::vector<std::string_view> split_white_space(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t i = 0, word_start = std::string_view::npos;
  while (i < text.size()) {
    std::size_t n = white_space_at(text, i);
    if (n) {
      if (word_start != std::string_view::npos) {
        words.push_back(text.substr(word_start, i - word_start));
        word_start = std::string_view::npos;
      }
      i += n;
    } else {
      if (word_start == std::string_view::npos) word_start = i;
      ++i;
    }
  }
  if (word_start != std::string_view::npos) words.push_back(text.substr(word_start));
  return words;
}

bool eq_ignore_ascii_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
  return true;
}

}  // namespace tarnwick
