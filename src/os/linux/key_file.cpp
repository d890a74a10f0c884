/*
 * Turns the text of a key file into nested maps and looks values up in them. Parsing keeps the
 * values raw, and escapes are undone only on lookup, so code that reads the maps directly sees the
 * backslashes. A missing key and an empty value look the same to a caller of the lookup.
 */
#include "os/linux/key_file.h"

#include <fstream>
#include <system_error>

namespace tarnwick::os::xdg {

namespace {

std::string_view trim_blanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  // The '\r' goes too, so files with Windows line ends parse alike.
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

}  // namespace

KeyFile parse_key_file(std::string_view text) {
  KeyFile file;
  // Points into the map; unordered_map keeps its elements in place when it grows, so the pointer
  // outlasts later insertions.
  KeyGroup* group = nullptr;
  bool repeated_group = false;
  while (!text.empty()) {
    const auto end = text.find('\n');
    std::string_view line = trim_blanks(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.empty() || line.front() == '#') continue;
    if (line.front() == '[') {
      // A lone "[" fails this test as well, so the line has at least two characters and the length
      // below cannot wrap.
      if (line.back() != ']') continue;
      auto [it, added] = file.try_emplace(std::string(line.substr(1, line.size() - 2)));
      group = &it->second;
      repeated_group = !added;
      continue;
    }
    const auto eq = line.find('=');
    // Keys before the first heading have no group, and those under a repeated heading are dropped
    // rather than merged into the first.
    if (!group || repeated_group || eq == std::string_view::npos) continue;
    group->try_emplace(std::string(trim_blanks(line.substr(0, eq))),
                       std::string(trim_blanks(line.substr(eq + 1))));
  }
  return file;
}

std::string unescape_value(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  for (std::size_t i = 0; i < value.size(); ++i) {
    // A backslash at the very end has nothing to escape and is copied.
    if (value[i] != '\\' || i + 1 == value.size()) {
      out += value[i];
      continue;
    }
    switch (value[i + 1]) {
      case 's':
        out += ' ';
        break;
      case 'n':
        out += '\n';
        break;
      case 't':
        out += '\t';
        break;
      case 'r':
        out += '\r';
        break;
      case '\\':
        out += '\\';
        break;
      default:
        // Only the backslash is written here, and `continue` bypasses the extra step below:
        // "a\sb\q" becomes "a b\q".
        out += '\\';
        continue;  // the next character is copied on the next turn
    }
    ++i;
  }
  return out;
}

std::string key_value(const KeyFile& file, const std::string& group, const std::string& key) {
  const auto g = file.find(group);
  if (g == file.end()) return {};
  const auto k = g->second.find(key);
  return k == g->second.end() ? std::string() : unescape_value(k->second);
}

}  // namespace tarnwick::os::xdg
