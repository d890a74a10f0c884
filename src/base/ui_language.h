#pragma once
#include <atomic>
#include <cstdint>

namespace tarnwick {

enum class UiLanguage : std::uint8_t { De = 0, En = 1 };

// The process-wide UI language. Only the UI thread writes it; any thread may read it.
UiLanguage ui_language();
void set_ui_language(UiLanguage lang);

inline bool ui_is_english() {
  return ui_language() == UiLanguage::En;
}
// Picks the text of the current UI language.
inline const char* tr(const char* de, const char* en) {
  return ui_is_english() ? en : de;
}

}  // namespace tarnwick
