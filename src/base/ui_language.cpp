/*
 * Holds the language in one atomic byte; relaxed order is enough because no other data is
 * published with it.
 */
#include "base/ui_language.h"

namespace tarnwick {

namespace {
std::atomic<std::uint8_t> g_ui_language{std::uint8_t(UiLanguage::De)};
}

UiLanguage ui_language() {
  return UiLanguage(g_ui_language.load(std::memory_order_relaxed));
}

void set_ui_language(UiLanguage lang) {
  g_ui_language.store(std::uint8_t(lang), std::memory_order_relaxed);
}

}  // namespace tarnwick
