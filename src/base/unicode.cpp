/*
 * Lower-cases, trims, splits and compares UTF-8 text. Case mapping handles pure ASCII itself and
 * passes other text to lower_case_mapping(). Trimming and splitting both rest on white_space_at()
 * and return views into the caller's text, which must outlive them.
 */
#include "base/unicode.h"

#include "base/case_mapping.h"
#include "base/utf.h"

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

// The White_Space property, whose set Unicode keeps stable.
bool is_white_space(char32_t cp) {
  return (cp >= 0x09 && cp <= 0x0D) || cp == 0x20 || cp == 0x85 || cp == 0xA0 || cp == 0x1680 ||
         (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 || cp == 0x202F ||
         cp == 0x205F || cp == 0x3000;
}

// Length in bytes of a White_Space character at text[i], or 0.
std::size_t white_space_at(std::string_view text, std::size_t i) {
  auto c = static_cast<unsigned char>(text[i]);
  if (c < 0x80) return (c == ' ' || (c >= 0x09 && c <= 0x0D)) ? 1 : 0;
  char32_t cp;
  std::size_t n = decode_utf8(text, i, cp);
  // Malformed bytes decode to length 0 and so count as ordinary text.
  return n && is_white_space(cp) ? n : 0;
}

}  // namespace

void to_lower_into(std::string_view text, std::string& out) {
  // The output is cleared before the text is read, so text must not view the storage of out.
  out.clear();
  if (is_ascii(text)) {
    out.resize(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) out[i] = ascii_lower(text[i]);
    return;
  }
  if (lower_case_mapping(text, out)) return;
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
    // A stray continuation byte makes the step back go too far. For a, space, 0x80 it lands on the
    // space, whose length 1 does not reach end, so trimming stops and the byte is kept.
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
      // Single-byte steps are enough: a continuation byte never decodes as a character start, so
      // no match can begin inside a character.
      ++i;
    }
  }
  // A word that runs to the end of the text has no space after it to close it.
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
