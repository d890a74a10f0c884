/*
 * Draws the page tabs from a constant table and switches the page on a click. Each entry holds its
 * texts in both languages, and tr picks one at every drawing.
 */
#include <array>

#include "app/ui/small_widgets.h"
#include "app/ui/top_bar.h"
#include "base/ui_language.h"
#include "gui/glyphs.h"
#include "gui/palette.h"

namespace tarnwick {
namespace {

struct Tab {
  const char* glyph;
  const char* german;
  const char* english;
  const char* hover_german;
  const char* hover_english;
  Page page;
};

constexpr std::array<Tab, 2> tabs{{
    {glyph::globe, "Verbindungen", "Connections", "Programme mit Internetverbindung (Strg+1)",
     "Programs with internet connections (Ctrl+1)", Page::Connections},
    {glyph::search, "Adresse prüfen", "Check address",
     "URL, Name oder IP-Adresse nachschlagen (Strg+L)",
     "Look up a URL, name or IP address (Ctrl+L)", Page::Check},
}};

}  // namespace

void page_tabs(Page& page, bool& focus_check_input, gui::Ui& ui) {
  ui.set_item_spacing_x(2);
  for (const Tab& tab : tabs) {
    gui::Button button =
        gui::Button(icon_text(tab.glyph, tr(tab.german, tab.english), palette::dark_text))
            .with_min_size(tab_min_size);
    // The selected tab stands out in white; the other lets the frame's grey show through.
    button = page == tab.page ? button.with_fill(palette::white).with_stroke({1, palette::border})
                              : button.with_fill(gui::Color::transparent());
    const gui::Response r = ui.add(button);
    r.on_hover_text(gui::RichText(tr(tab.hover_german, tab.hover_english)));
    if (!r.clicked) continue;
    // Takes effect in the middle of the loop: after a click on the second tab, the first has
    // already been drawn as selected and the second as unselected, so the highlight moves with the
    // next drawing.
    page = tab.page;
    // Also set when this page is already showing, so another click brings the focus back to the
    // address field.
    if (tab.page == Page::Check) focus_check_input = true;
  }
}

}  // namespace tarnwick
