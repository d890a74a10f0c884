#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace tarnwick {

// Full Unicode lower-case mapping (multi-character results, final sigma), with a fast path
// for pure ASCII text.
std::string to_lower(std::string_view text);
// Lower-cases into `out` (cleared first), reusing its storage.
void to_lower_into(std::string_view text, std::string& out);

// Removes leading and trailing White_Space characters.
std::string_view trim_white_space(std::string_view text);
// The non-empty pieces between runs of White_Space characters.
std::vector<std::string_view> split_white_space(std::string_view text);

// Equal byte length and equal bytes after mapping A-Z to a-z.
bool eq_ignore_ascii_case(std::string_view a, std::string_view b);

}  // namespace tarnwick
