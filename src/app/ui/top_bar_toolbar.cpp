/*
 * Adds the pause switch and the button that removes closed connections. The Ui runs from right to
 * left, so the order of adding counts: pause comes first and sits at the right edge, with remove
 * to its left.
 */
#include "app/ui/small_widgets.h"
#include "app/ui/top_bar.h"
#include "base/ui_language.h"
#include "gui/glyphs.h"
#include "gui/palette.h"

namespace tarnwick {

void toolbar(App& app, bool narrow, gui::Ui& ui) {
  // Glyph, label, fill and hint all use this one copy. A click flips app.paused only after the
  // button is drawn, so its new look comes with the next drawing.
  const bool paused = app.paused;
  const char* label = paused ? tr("Fortsetzen", "Resume") : tr("Anhalten", "Pause");
  const gui::Button pause = gui::Button(icon_text(paused ? glyph::play : glyph::pause,
                                                  narrow ? "" : label, palette::dark_text))
                                .with_fill(paused ? palette::light_blue : gui::Color::transparent())
                                .with_min_size({32, 30});
  const gui::Response pause_response = ui.add(pause);
  pause_response.on_hover_text(gui::RichText(
      paused ? tr("Liste wieder laufend aktualisieren (Leertaste)", "Resume live updates (Space)")
             : tr("Liste anhalten, um in Ruhe zu lesen (Leertaste)",
                  "Freeze the list to read it (Space)")));
  if (pause_response.clicked) app.paused = !app.paused;

  const gui::Response remove =
      ui.add(gui::Button(icon_text(glyph::remove, "", palette::dark_text)).with_min_size({32, 30}));
  remove.on_hover_text(gui::RichText(tr("Beendete Verbindungen aus der Liste entfernen",
                                        "Remove closed connections from the list")));
  if (remove.clicked) app.remove_closed();
}

}  // namespace tarnwick
