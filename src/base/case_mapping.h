#pragma once
#include <string>
#include <string_view>

namespace tarnwick {

// The lower-case mapping of UTF-8 text into `out` (cleared first); bytes that are not UTF-8
// stay as they are. False when the mapping is not available, leaving `out` unspecified.
// Built on ICU (full mapping: multi-character results, final sigma); the Windows build
// without ICU uses the system's invariant-locale mapping, one character to one.
bool lower_case_mapping(std::string_view text, std::string& out);

}  // namespace tarnwick
