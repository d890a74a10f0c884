/*
 * Draws the input row of the check page: the address field, the Check button and the menu of
 * recent addresses. Enter, the button and a chosen recent address all end in the same
 * requests.check flag, while the address itself goes into app.check_input. No check is started
 * here.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "app/ui/check_page.h"
#include "app/ui/small_widgets.h"
#include "base/ui_language.h"
#include "build_config.h"
#include "gui/glyphs.h"
#include "gui/palette.h"

namespace tarnwick {

void check_input_row(App& app, gui::Ui& ui, CheckPageRequests& requests) {
  const gui::Id field_id = gui::Id::from("check_input");
  // The flag works once: it is cleared as soon as the focus is requested. Left set, it would pull
  // the focus back into the field on every frame.
  if (app.focus_check_input) {
    ui.input().request_focus(field_id);
    app.focus_check_input = false;
  }
  const std::string hint = std::string(tr("z. B. ", "e.g. ")) + build::hint_host +
                           tr(" oder https://…", " or https://…");
  // 150 units stay free for the two buttons, but the field asks for at least 160: with 600
  // available it gets 450, with 250 it gets 160 and not 100. Losing the focus alone does not start
  // a check, since a click elsewhere ends the editing too.
  const gui::Response field =
      ui.add(gui::TextField(app.check_input)
                 .with_id(field_id)
                 .with_hint(hint)
                 .with_font(gui::FontId::proportional(16))
                 .with_margin({10, 10, 8, 8})
                 .with_desired_width(std::max(160.0f, ui.available_width() - 150)));
  // Enter ends the editing, so the field loses the focus in the frame of the press.
  if (field.lost_focus && ui.input().key_pressed(gui::Key::Enter)) requests.check = true;
  if (ui.add(accent_button(tr("Prüfen", "Check")).with_min_size({90, 36})).clicked)
    requests.check = true;
  // A copy, so that a chosen entry cannot change the list under its own drawing.
  const std::vector<std::string> recent = app.settings.recent_urls;
  recent_urls_button(ui, recent, app.check_input, requests);
}

void recent_urls_button(gui::Ui& ui, const std::vector<std::string>& recent,
                        std::string& check_input, CheckPageRequests& requests) {
  // With no recent addresses the button is shown disabled, so an empty popup cannot be opened.
  ui.add_enabled_ui(!recent.empty(), [&](gui::Ui& row) {
    const gui::MenuButton button =
        gui::MenuButton(gui::Button(icon_text(glyph::history, "", palette::dark_text)))
            .with_min_popup_width(260);
    row.menu_button(button,
                    [&](gui::Ui& menu) { recent_urls_popup(menu, recent, check_input, requests); })
        .on_hover_text(gui::RichText(tr("Zuletzt geprüft", "Recently checked")));
  });
}

void recent_urls_popup(gui::Ui& ui, const std::vector<std::string>& recent,
                       std::string& check_input, CheckPageRequests& requests) {
  for (const std::string& url : recent) {
    if (ui.button(gui::RichText(url)).clicked) {
      // The request is a bare flag without an address, so the chosen one has to be put into the
      // field along with it.
      check_input = url;
      requests.check = true;
      ui.close_menu();
    }
  }
}

}  // namespace tarnwick
