#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace tarnwick::os::xdg {

// One "[group]" of a freedesktop key file: key to raw value (escapes not yet undone).
using KeyGroup = std::unordered_map<std::string, std::string>;
using KeyFile = std::unordered_map<std::string, KeyGroup>;

// Groups and keys of a key file (desktop entries, index.theme, settings.ini). The first of
// repeated groups or keys wins; lines that are neither are skipped.
KeyFile parse_key_file(std::string_view text);

// The most of a key file that is read.
inline constexpr std::uintmax_t key_file_size_limit = 1 << 20;

// Undoes the string escapes \s \n \t \r and \\; any other backslash stays as it is.
std::string unescape_value(std::string_view value);

// The value of `key` in `group`, escapes undone; empty when missing.
std::string key_value(const KeyFile& file, const std::string& group, const std::string& key);

}  // namespace tarnwick::os::xdg
