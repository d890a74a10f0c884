#include <array>
#include <optional>

#include "app/ui/main_menu.h"
#include "base/ui_language.h"

namespace tarnwick {
namespace {

struct LanguageEntry {
  const char* german;
  const char* english;
  std::optional<Lang> lang;
};

constexpr std::array<LanguageEntry, 3> language_entries{{
    {"Wie Windows", "Same as Windows", std::nullopt},
    {"Deutsch", "Deutsch", Lang::De},
    {"English", "English", Lang::En},
}};

}  // namespace

void language_menu(App& app, gui::Ui& ui) {
  const std::optional<Lang> current = app.settings.lang;
  std::optional<std::optional<Lang>> chosen;
  for (const LanguageEntry& e : language_entries) {
    if (ui.radio(current == e.lang, tr(e.german, e.english)).clicked) chosen = e.lang;
  }
  if (!chosen) return;
  apply_language(app, *chosen);
  ui.close_menu();
}

}  // namespace tarnwick
