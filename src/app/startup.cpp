/*
 * Turns start conditions into decisions: the UI language, the first address to check and the
 * window's options. The three functions share no state and call none of each other. Each works
 * from its arguments alone, so the caller fetches the language identifier and the environment
 * values beforehand.
 */
#include "app/startup.h"

#include "base/utf.h"

namespace tarnwick {

UiLanguage choose_ui_language(std::optional<Lang> setting, std::uint16_t system_language_id,
                              std::optional<std::string_view> lang_variable) {
  UiLanguage lang;
  if (setting) {
    lang = *setting == Lang::De ? UiLanguage::De : UiLanguage::En;
  } else {
    constexpr std::uint16_t primary_german = 7;
    // The mask drops the sublanguage bits: 0x0407 and 0x0807 both leave 7 and choose German.
    lang = (system_language_id & 0x3ff) == primary_german ? UiLanguage::De : UiLanguage::En;
  }
  // An empty optional equals neither text, so the choice made above then stands.
  if (lang_variable == "de") lang = UiLanguage::De;
  if (lang_variable == "en") lang = UiLanguage::En;
  return lang;
}

std::optional<std::string> start_address(std::span<const std::string> arguments) {
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    std::string_view arg = arguments[i];
    if (arg.starts_with("--")) continue;
    if (is_valid_utf8(arg)) return std::string(arg);
    std::u16string wide = utf8_to_utf16z(arg);
    wide.pop_back();  // the ending 0 unit
    return utf16_to_utf8(wide);
  }
  return std::nullopt;
}

gui::WindowOptions window_options(bool demo, std::optional<IconImage> icon) {
  gui::WindowOptions options;
  options.title = "Tarnwick";
  options.app_id = "Tarnwick";
  options.inner_size = {1240, 760};
  options.min_inner_size = gui::Vec2{640, 400};
  if (icon) {
    options.icon = gui::WindowIcon{int(icon->width), int(icon->height), std::move(icon->rgba)};
  }
  if (demo) {
    options.position = gui::Vec2{40, 40};
    // Replaces the 1240 x 760 set above.
    options.inner_size = {1100, 690};
  }
  // A demo window keeps its fixed position, so it is neither centered nor persisted.
  options.centered = !demo;
  options.persist_window = !demo;
  return options;
}

}  // namespace tarnwick
