/*
 * Draws the table of program groups and connections and applies what the user did in it.
 * connection_table builds the rows afresh, draws the header and then the rows in view, while
 * clicks and menu choices gather in a TableRequests. carry_out runs after the drawing, so
 * selection and collapsed groups do not change while rows are being painted. The two context menus
 * write into the same requests.
 */
#include "app/ui/connection_table.h"

#include "app/ui/small_widgets.h"
#include "app/ui/table_columns.h"
#include "app/ui/table_rows.h"
#include "base/path_text.h"
#include "base/ui_language.h"
#include "base/unicode.h"
#include "gui/glyphs.h"
#include "gui/palette.h"

namespace tarnwick {
namespace {

void table_header(gui::Ui& ui) {
  // The band is allocated outside the scroll area, so the header stays in place while the rows
  // move.
  const gui::Rect band = ui.allocate_space({ui.available_width(), 30});
  const gui::Painter p = ui.painter_at(band);
  p.rect_filled(band, 0, palette::bar_fill);
  // The line is one unit wide and centred half a unit above the lower edge, so it lies fully
  // inside the band; centred on the edge itself it would stick out by half.
  p.line_segment({band.min.x, band.max.y - 0.5f}, {band.max.x, band.max.y - 0.5f},
                 {1, palette::border});
  const ColumnBounds x = column_bounds(band.min.x, band.width());
  for (const ColumnSpec& c : table_columns)
    paint_cell_text(p, column_cell(x, c.column, band), tr(c.caption_de, c.caption_en),
                    strong_font(12.5f), palette::grey_text);
}

// True only in the frame of the click. It closes the menu itself, so callers just record their
// request.
bool menu_entry(gui::Ui& ui, std::string_view glyph, const char* label) {
  if (!ui.button(icon_text(glyph, label, palette::dark_text)).clicked) return false;
  ui.close_menu();
  return true;
}

}  // namespace

void connection_table(App& app, gui::Ui& ui) {
  const std::vector<TableRow> rows = app.build_rows();
  table_header(ui);
  // Without rows nothing can have been requested, so the message is drawn and carry_out is
  // skipped.
  if (rows.empty()) {
    ui.add_space(60);
    ui.with_layout(gui::Layout::top_down(gui::Align::Center), [&](gui::Ui& column) {
      empty_table_text(app.monitor.poll_count, app.filter, column);
    });
    return;
  }
  TableRequests requests;
  // Only the rows from `first` up to but not including `end` are painted, which keeps long lists
  // cheap. The range is worked out from one common height, so every row has to be table_row_height
  // tall.
  ui.scroll_area_rows(ui.make_id("connection_rows"), table_row_height, rows.size(),
                      [&](gui::Ui& area, std::size_t first, std::size_t end) {
                        paint_connection_rows(rows, app, first, end, area, requests);
                      });
  carry_out(app, requests, ui.ctx());
}

void empty_table_text(std::uint64_t poll_count, std::string_view filter, gui::Ui& ui) {
  ui.label(icon_text(glyph::globe, "", palette::light_grey));
  // The filter is looked at first, and one made of white space counts as none. With no filter, a
  // poll count of 0 or 1 still reads as "Reading connections …"; from 2 on an empty table means
  // that nothing is connected.
  const char* text = !trim_white_space(filter).empty() ? tr("Nichts gefunden – Filter anpassen.",
                                                            "Nothing found – adjust the filter.")
                     : poll_count < 2 ? tr("Verbindungen werden gelesen …", "Reading connections …")
                                      : tr("Gerade verbindet kein Programm ins Internet.",
                                           "No program is connected to the internet right now.");
  ui.label(gui::RichText(text).with_style(gui::TextStyle::Body).with_color(palette::grey_text));
}

void program_context_menu(const std::optional<std::filesystem::path>& path, TableRequests& requests,
                          gui::Ui& ui) {
  // Both actions need the path, so without one the menu holds only the explanation.
  if (!path) {
    ui.add(gui::Label(gui::RichText(tr("Pfad unbekannt (Administratorrechte nötig)",
                                       "Path unknown (admin rights needed)"))
                          .with_style(gui::TextStyle::Body)
                          .with_color(palette::grey_text))
               .with_wrap(false));
    return;
  }
  if (menu_entry(ui, glyph::folder, tr("Dateispeicherort öffnen", "Open file location")))
    requests.open_location = *path;
  if (menu_entry(ui, glyph::copy, tr("Pfad kopieren", "Copy path")))
    requests.copy_text = path_text(*path);
}

void connection_context_menu(const IpAddr& ip, const std::optional<std::string>& name,
                             TableRequests& requests, gui::Ui& ui) {
  if (menu_entry(ui, glyph::copy, tr("IP-Adresse kopieren", "Copy IP address")))
    requests.copy_text = to_string(ip);
  // The name is tested first, so the entry is not even drawn when there is no name to copy.
  if (name && menu_entry(ui, glyph::copy, tr("Namen kopieren", "Copy name")))
    requests.copy_text = *name;
  // A known name is preferred to the bare address as the thing to check.
  if (menu_entry(ui, glyph::search, tr("Adresse prüfen", "Check address")))
    requests.check_address = name ? *name : to_string(ip);
}

void carry_out(App& app, const TableRequests& requests, const gui::Context& ctx) {
  if (const auto p = requests.toggle_group) {
    // erase returns how many elements it removed: 0 means the group was expanded, so it is
    // inserted and thereby collapsed.
    if (!app.collapsed.erase(*p)) app.collapsed.insert(*p);
  }
  if (const auto c = requests.select_connection) {
    // Choosing the selected connection again clears the selection: with 3 selected, a request for
    // 3 leaves none and a request for 5 selects 5.
    if (app.selected == *c)
      app.selected.reset();
    else
      app.selected = *c;
  }
  if (requests.copy_text) ctx.copy_text(*requests.copy_text);
  if (requests.open_location) app.open_file_location(*requests.open_location);
  if (requests.check_address) {
    // start_check is passed no address, so the field has to be filled before the call.
    app.check_input = *requests.check_address;
    app.start_check(ctx);
  }
}

}  // namespace tarnwick
