#pragma once
#include <string>
#include <string_view>

namespace tarnwick {

// UTF-16 to UTF-8; every unpaired surrogate becomes U+FFFD.
std::string utf16_to_utf8(std::u16string_view text);
// UTF-8 to UTF-16 with an ending 0 unit (the returned string's last unit is 0).
// Bytes that are not valid UTF-8 become U+FFFD.
std::u16string utf8_to_utf16z(std::string_view text);
// True when the bytes are well-formed UTF-8.
bool is_valid_utf8(std::string_view bytes);

}  // namespace tarnwick
