/*
 * Builds the bar along the window's top edge. The panel sets height and fill and opens a
 * horizontal row, into which the menu button and the framed page tabs go first; filter, chips and
 * toolbar follow on the connections page only. The controls write straight into App while they are
 * drawn, so what comes later in the row already works with the changed page, filter or settings.
 */
#include "app/ui/top_bar.h"

#include "app/ui/main_menu.h"
#include "app/ui/small_widgets.h"
#include "base/ui_language.h"
#include "gui/glyphs.h"
#include "gui/palette.h"

namespace tarnwick {
namespace {

constexpr float tab_frame_margin = 2;
// 28 + 2 * 2 = 32 pt.
constexpr float tab_frame_height = tab_min_size.y + 2 * tab_frame_margin;

void menu_button(App& app, gui::Ui& ui) {
  gui::Button button = app.logo ? gui::Button::with_image(*app.logo, {24, 24})
                                : gui::Button(icon_text(glyph::menu, "", palette::dark_text));
  button = button.with_min_size({36, 30});
  ui.menu_button(gui::MenuButton(button).with_min_popup_width(main_menu_width), [&](gui::Ui& menu) {
      main_menu(app, menu);
    }).on_hover_text(gui::RichText(tr("Menü", "Menu")));
}

void filter_field(App& app, bool narrow, gui::Ui& ui) {
  ui.add(gui::TextField(app.filter)
             .with_id(filter_field_id)
             .with_hint(
                 tr("Filtern: Programm, Name, IP, Land …", "Filter: program, name, IP, country …"))
             .with_desired_width(narrow ? 140 : 260)
             .with_margin({6, 6, 5, 5}))
      .on_hover_text(gui::RichText(
          tr("Strg+F – mehrere Wörter müssen alle vorkommen", "Ctrl+F – all words must match")));
  // The clear button takes up room only while there is a filter, so the chips after it shift when
  // the text appears or goes.
  if (app.filter.empty()) return;
  const gui::Button clear = gui::Button(icon_text(glyph::cancel, "", palette::grey_text))
                                .without_frame()
                                .with_min_size({24, 28});
  if (ui.add(clear).clicked) app.filter.clear();
}

// toggle_button only reports that the setting should change; flipping it is done here.
void chips(App& app, bool narrow, gui::Ui& ui) {
  if (toggle_button(ui, app.settings.show_closed, glyph::history,
                    narrow ? "" : tr("Beendete", "Closed"),
                    tr("Auch Verbindungen zeigen, die seit dem Start bestanden haben",
                       "Also show connections that existed since start")))
    app.settings.show_closed = !app.settings.show_closed;
  if (toggle_button(ui, app.settings.show_lan, glyph::network,
                    narrow ? "" : tr("Lokales Netz", "Local network"),
                    tr("Auch Verbindungen ins eigene Netz (192.168.x.x usw.) zeigen",
                       "Also show connections to the local network (192.168.x.x etc.)")))
    app.settings.show_lan = !app.settings.show_lan;
}

}  // namespace

void top_panel(App& app, gui::Root& root) {
  gui::PanelOptions options;
  // The vertical margins of 7 are added again in min_size, 32 + 7 + 7 = 46 pt, so both places must
  // change together.
  options.frame = gui::Frame{}.with_inner_margin({10, 10, 7, 7}).with_fill(palette::bar_fill);
  // As high as the framed page tabs from the first frame on, so that nothing below moves when
  // the panel learns its content's height.
  options.min_size = tab_frame_height + 7 + 7;
  root.top_panel(gui::Id::from("top_panel"), options,
                 [&](gui::Ui& ui) { ui.horizontal([&](gui::Ui& row) { top_bar(app, row); }); });
}

void top_bar(App& app, gui::Ui& ui) {
  ui.set_item_spacing_x(2);
  menu_button(app, ui);
  ui.add_space(4);
  ui.frame(gui::Frame{}
               .with_inner_margin(gui::Margin::same(tab_frame_margin))
               .with_fill(palette::widget_fill)
               .with_rounding(8),
           [&](gui::Ui& tabs) { page_tabs(app.page, app.focus_check_input, tabs); });
  // Tested after the tabs, which may just have changed the page.
  if (app.page != Page::Connections) return;
  vertical_separator(ui);
  // Measured once, after the tabs and before the filter field, because the remaining width shrinks
  // with each control; filter, chips and toolbar thus agree on one layout.
  const bool narrow = ui.available_width() < narrow_bar_width;
  filter_field(app, narrow, ui);
  ui.add_space(6);
  chips(app, narrow, ui);
  // Added last, so the toolbar is laid out in the space the other controls left.
  ui.right_to_left([&](gui::Ui& right) { toolbar(app, narrow, right); });
}

}  // namespace tarnwick
