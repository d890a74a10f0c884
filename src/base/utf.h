#pragma once
#include <string>
#include <string_view>

namespace tarnwick {

// UTF-16 to UTF-8; every unpaired surrogate becomes U+FFFD.
std::string utf16_to_utf8(std::u16string_view text);
// UTF-8 to UTF-16 with an ending 0 unit (the returned string's last unit is 0).
// Bytes that are not valid UTF-8 become U+FFFD.
std::u16string utf8_to_utf16z(std::string_view text);
// Decodes the UTF-8 character at text[i] into `cp`: its length in bytes, or 0 when the bytes
// there are not well-formed UTF-8 (`i` must be inside the text).
std::size_t decode_utf8(std::string_view text, std::size_t i, char32_t& cp);
// True when the bytes are well-formed UTF-8.
bool is_valid_utf8(std::string_view bytes);

}  // namespace tarnwick
