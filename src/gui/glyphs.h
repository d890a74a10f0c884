#pragma once

// The private-use code points of the icon font that the interface draws, as UTF-8 text for
// icon_text and the painter. One name per meaning; the font layer maps them onto the glyphs
// of the icon font that is installed.
namespace tarnwick::glyph {

inline constexpr const char* menu = "\uE700";
inline constexpr const char* map_pin = "\uE707";
inline constexpr const char* chevron_down = "\uE70D";  // expanded group
inline constexpr const char* cancel = "\uE711";
inline constexpr const char* program = "\uE71D";  // a program without icon
inline constexpr const char* search = "\uE721";
inline constexpr const char* arrow_forward = "\uE72A";
inline constexpr const char* refresh = "\uE72C";
inline constexpr const char* remove = "\uE74D";
inline constexpr const char* play = "\uE768";
inline constexpr const char* pause = "\uE769";
inline constexpr const char* chevron_right = "\uE76C";  // collapsed group
inline constexpr const char* globe = "\uE774";
inline constexpr const char* warning = "\uE7BA";
inline constexpr const char* admin = "\uE7EF";
inline constexpr const char* history = "\uE81C";
inline constexpr const char* folder = "\uE838";
inline constexpr const char* copy = "\uE8C8";
inline constexpr const char* info = "\uE946";
inline constexpr const char* network = "\uE968";
inline constexpr const char* language = "\uF2B7";

// Every glyph above, for the checks that the installed icon font draws them all.
inline constexpr const char* all[] = {
    menu,    map_pin, chevron_down, cancel, program,       search,  arrow_forward,
    refresh, remove,  play,         pause,  chevron_right, globe,   warning,
    admin,   history, folder,       copy,   info,          network, language};

// The code point of a glyph above (three UTF-8 bytes: the private-use area).
constexpr char32_t code_point(const char* glyph) {
  const auto b = [&](int i) { return static_cast<char32_t>(static_cast<unsigned char>(glyph[i])); };
  return ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
}
static_assert(code_point(menu) == 0xE700 && code_point(language) == 0xF2B7);

}  // namespace tarnwick::glyph
