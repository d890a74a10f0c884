/*
 * Draws the detail panel of one connection: a fixed header with the close button, then a scrolling
 * column of four cards and a row of actions. detail_panel gathers the connection, its process, the
 * names and the location in one DetailView, from which the cards take their data. Closing and
 * checking would change what the panel is reading, so they are only noted in DetailRequests.
 * Copying the IP and opening the file location leave the App untouched and happen right at the
 * click.
 */
#include "app/ui/detail_panel.h"

#include <string>
#include <variant>

#include "app/cache_readers.h"
#include "app/display_texts.h"
#include "app/ui/detail_texts.h"
#include "app/ui/location_view.h"
#include "app/ui/row_texts.h"
#include "app/ui/small_widgets.h"
#include "base/path_text.h"
#include "base/ui_language.h"
#include "gui/glyphs.h"
#include "gui/palette.h"

namespace tarnwick {
namespace {

gui::RichText text_of(std::string text, float size, gui::Color color) {
  return gui::RichText(std::move(text))
      .with_font(gui::FontId::proportional(size))
      .with_color(color);
}

// What one frame of the panel shows of the connection, copied once.
struct DetailView {
  // The first three members refer into the App, so a view is good only while the monitor's lists
  // stay as they are. detail_panel builds one per call and drops it at the end; names and location
  // are held by value.
  const App& app;
  const Connection& conn;
  const ProcessEntry& process;
  HostNames names;
  GeoState geo;
};

void detail_close_button(gui::Ui& ui, DetailRequests& requests) {
  const gui::Response r = ui.add(gui::Button(icon_text(glyph::cancel, "", palette::grey_text))
                                     .without_frame()
                                     .with_min_size({28, 26}));
  r.on_hover_text(gui::RichText(tr("Schließen (Esc)", "Close (Esc)")));
  if (r.clicked) requests.close = true;
}

void detail_header(gui::Ui& ui, DetailRequests& requests) {
  ui.horizontal([&](gui::Ui& row) {
    row.label(heading_text(tr("Verbindung", "Connection")));
    // Laid out from the right, the button keeps to the panel's right edge at any width.
    row.right_to_left([&](gui::Ui& right) { detail_close_button(right, requests); });
  });
}

// The program's icon texture, once the icon worker found one and the logic hook made it.
const gui::TextureHandle* icon_texture(const App& app, const ProcessEntry& process) {
  // Textures are looked up by program path, so a process without a known path cannot have one.
  if (!process.path) return nullptr;
  const auto it = app.textures.find(*process.path);
  // The entry has two levels that can each be empty. The order of the tests matters, since the
  // outer one has to be filled before the inner one may be read.
  if (it == app.textures.end() || !it->second || !*it->second) return nullptr;
  // Points into app.textures, so it must not be kept beyond the drawing that asked for it.
  return &*it->second;
}

void program_title(gui::Ui& ui, const ProcessEntry& process) {
  ui.label(gui::RichText(process.name).with_font(strong_font(15)).with_color(palette::dark_text));
  ui.label(text_of(process_line(process), 12, palette::grey_text));
}

void program_header(gui::Ui& ui, const App& app, const ProcessEntry& process) {
  ui.horizontal([&](gui::Ui& row) {
    // A missing texture is normal, for instance while the icon is still being fetched; the glyph
    // then takes its place so that the title keeps its position beside a picture.
    if (const gui::TextureHandle* texture = icon_texture(app, process))
      row.image(*texture, {32, 32});
    else
      row.label(
          gui::RichText(glyph::program).with_font(icons_font(26)).with_color(palette::grey_text));
    row.vertical([&](gui::Ui& column) { program_title(column, process); });
  });
}

void program_card(gui::Ui& ui, const App& app, const ProcessEntry& process) {
  program_header(ui, app, process);
  // Without a path there is nothing to show or open, so the card ends with the reason. The return
  // also guards the two dereferences below.
  if (!process.path) {
    ui.label(text_of(tr("Pfad unbekannt – für Dienste und geschützte Programme "
                        "Administratorrechte nötig.",
                        "Path unknown – services and protected programs need admin rights."),
                     12, palette::grey_text));
    return;
  }
  // Paths can be longer than the panel is wide, so the text wraps, and it can be selected for
  // copying.
  ui.add(gui::Label(text_of(path_text(*process.path), 12, palette::grey_text))
             .with_wrap(true)
             .with_selectable(true));
  const gui::TextLayout open = icon_text(
      glyph::folder, tr("Dateispeicherort öffnen", "Open file location"), palette::dark_text);
  if (ui.add(gui::Button(open)).clicked) app.open_file_location(*process.path);
}

void destination_grid(gui::Ui& ui, const DetailView& v) {
  grid_row(ui, tr("IP-Adresse", "IP address"), address_family_text(v.conn.remote_ip), true);
  grid_row(ui, "Port", port_text(v.conn.remote_port), false);
  // With no names the text is an explanation that depends on whether the program runs elevated.
  // The flag is then off, as it is for the reverse name when that is pending or missing.
  grid_row(ui, tr("DNS-Name", "DNS name"), dns_names_text(v.names.dns, v.app.elevated),
           !v.names.dns.empty());
  grid_row(ui, tr("Rückwärts (PTR)", "Reverse (PTR)"), ptr_text(v.names.ptr),
           std::holds_alternative<ptr_state::Name>(v.names.ptr));
}

void destination_card(gui::Ui& ui, const DetailView& v) {
  card_caption(ui, tr("Ziel", "Destination"));
  // This id and "detail_history" must differ, as both grids are drawn in the same panel.
  ui.grid(gui::Id::from("detail_destination"), gui::GridOptions{{12, 5}},
          [&](gui::Ui& grid) { destination_grid(grid, v); });
  ui.add_space(2);
  ui.label(text_of(tr("DNS-Name: vom Programm aufgelöster Name (Windows-DNS-Cache). PTR: Name, den "
                      "der Betreiber für die IP eingetragen hat.",
                      "DNS name: the name the program resolved (Windows DNS cache). PTR: the name "
                      "the operator registered for the IP."),
                   11.5f, palette::light_grey));
}

void server_location_card(gui::Ui& ui, const DetailView& v) {
  card_caption(ui, tr("Standort des Servers", "Server location"));
  geo_section(ui, v.geo, "geo_detail");
}

void history_grid(gui::Ui& ui, const DetailView& v) {
  grid_row(ui, "Status", detail_status_text(v.conn), false);
  grid_row(ui, tr("Erstmals", "First seen"), clock_text(v.app, v.conn.first_seen), false);
  grid_row(ui, tr("Zuletzt", "Last seen"), detail_last_seen_text(v.app, v.conn), false);
  // This counts the local addresses recorded for the connection, while the status row counts the
  // sockets open now, so the two numbers can differ.
  grid_row(ui, tr("Verbindungen", "Connections"), std::to_string(v.conn.local_addrs.size()), false);
  // The row lists the current sockets, of which a closed connection has none, so it is left out
  // then.
  if (v.conn.is_open()) grid_row(ui, tr("Lokal", "Local"), local_sockets_text(v.conn), true);
}

void history_card(gui::Ui& ui, const DetailView& v) {
  card_caption(ui, tr("Verlauf", "History"));
  ui.grid(gui::Id::from("detail_history"), gui::GridOptions{{12, 5}},
          [&](gui::Ui& grid) { history_grid(grid, v); });
}

void detail_actions(gui::Ui& ui, const DetailView& v, DetailRequests& requests,
                    const gui::Context& ctx) {
  // The address is chosen from the names and the remote IP and only recorded; the check starts
  // after the panel has been drawn.
  if (ui.add(accent_button(tr("Adresse prüfen", "Check address"))).clicked)
    requests.check = double_click_target(v.names, v.conn.remote_ip);
  const gui::TextLayout copy =
      icon_text(glyph::copy, tr("IP kopieren", "Copy IP"), palette::dark_text);
  if (ui.add(gui::Button(copy)).clicked) ctx.copy_text(to_string(v.conn.remote_ip));
}

// A white card as wide as the panel.
void card(gui::Ui& ui, const gui::Ui::Content& content) {
  const gui::Frame frame = gui::Frame{}
                               .with_fill(palette::white)
                               .with_stroke({1, palette::border})
                               .with_rounding(8)
                               .with_inner_margin({12, 12, 10, 10});
  ui.frame(frame, [&](gui::Ui& inside) {
    // Without this the frame would shrink to its content, and cards with short texts would be
    // narrower than the others.
    inside.set_min_width(inside.available_width());
    content(inside);
  });
}

void detail_cards(gui::Ui& ui, const DetailView& v, DetailRequests& requests,
                  const gui::Context& ctx) {
  card(ui, [&](gui::Ui& c) { program_card(c, v.app, v.process); });
  ui.add_space(8);
  card(ui, [&](gui::Ui& c) { destination_card(c, v); });
  ui.add_space(8);
  card(ui, [&](gui::Ui& c) { server_location_card(c, v); });
  ui.add_space(8);
  card(ui, [&](gui::Ui& c) { history_card(c, v); });
  ui.add_space(8);
  // Together with the 8 above this makes a gap of 14, which sets the actions apart from the cards.
  ui.add_space(6);
  // Wrapped, so that in a narrow panel the second button moves to a new line instead of being cut
  // off.
  ui.horizontal_wrapped([&](gui::Ui& row) { detail_actions(row, v, requests, ctx); });
}

}  // namespace

void detail_panel(gui::Ui& ui, const App& app, std::size_t selected, DetailRequests& requests,
                  const gui::Context& ctx) {
  // The index is not checked here; detail_side_panel compares it with the length of the list
  // before it draws the panel.
  const Connection& conn = app.monitor.connections[selected];
  // The view starts without names and with a pending location. When there is no lookup cache it
  // stays that way, and the panel is drawn all the same.
  DetailView v{app, conn, app.monitor.processes[conn.process], {}, geo_state::Pending{}};
  if (app.lookups.cache) {
    v.names = names_for(*app.lookups.cache, conn);
    v.geo = geo_for(*app.lookups.cache, conn.remote_ip);
  }
  // Drawn before the scroll area and outside it, so the close button stays in reach however far
  // the cards are scrolled.
  detail_header(ui, requests);
  ui.add_space(4);
  ui.scroll_area(gui::Id::from("detail_cards"),
                 [&](gui::Ui& area) { detail_cards(area, v, requests, ctx); });
}

}  // namespace tarnwick
