/*
 * Draws a range of the connection table's rows and turns pointer input into TableRequests. For
 * each row the loop at the end reserves a strip, registers it for clicks and passes the response
 * to the painter for a program or a connection, so hover colour and clicks share one rectangle.
 * The painters only read the application record. Within a program row the texts run left to right,
 * and the width returned for one text places the next.
 */
#include "app/ui/table_rows.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <variant>

#include "app/cache_readers.h"
#include "app/display_texts.h"
#include "app/ui/connection_table.h"
#include "app/ui/row_texts.h"
#include "app/ui/small_widgets.h"
#include "app/ui/table_columns.h"
#include "base/path_text.h"
#include "gui/glyphs.h"
#include "gui/palette.h"
#include "net/address_class.h"

namespace tarnwick {
namespace {

gui::FontId proportional(float size) {
  return gui::FontId::proportional(size);
}

// The geometry of one row.
struct RowBox {
  gui::Rect rect;
  float w;
  float cy;
  ColumnBounds x;

  explicit RowBox(const gui::Rect& r)
      : rect(r), w(r.width()), cy((r.min.y + r.max.y) / 2), x(column_bounds(r.min.x, r.width())) {}
  // Full row height between two absolute x positions, for content that doesn't keep to a column's
  // padding.
  gui::Rect span(float left, float right) const {
    return {{left, rect.min.y}, {right, rect.max.y}};
  }
  gui::Rect cell(Column c) const { return column_cell(x, c, rect); }
};

void bottom_line(const gui::Painter& p, const RowBox& box, gui::Color color) {
  // Half a point up keeps the 1 pt line inside the row: with a bottom edge at 128 it covers 127 to
  // 128 and doesn't reach into the next row.
  const float y = box.rect.max.y - 0.5f;
  p.line_segment({box.rect.min.x, y}, {box.rect.max.x, y}, {1, color});
}

// `c` is the glyph's centre; text is placed by its top left corner, hence the shift by half the
// laid-out size.
void paint_glyph_centered(const gui::Painter& p, std::string_view glyph, float size, gui::Vec2 c,
                          gui::Color color) {
  const gui::LaidOutText laid = p.lay_out_single(glyph, icons_font(size), color);
  p.text(c - laid.size / 2, laid);
}

void paint_group_row(const GroupRow& row, const App& app, const gui::Response& response,
                     const gui::Painter& p, const RowBox& box) {
  const ProcessEntry& proc = app.monitor.processes[row.process];
  const gui::Rect& r = box.rect;
  p.rect_filled(r, 0, response.hovered ? palette::hover_fill : palette::group_fill);
  bottom_line(p, box, palette::border);

  const bool collapsed = app.collapsed.contains(row.process);
  const gui::LaidOutText chevron = p.lay_out_single(
      collapsed ? glyph::chevron_right : glyph::chevron_down, icons_font(10), palette::grey_text);
  p.text({r.min.x + 8, box.cy - chevron.size.y / 2}, chevron);

  // Stays null unless the program has a path, the cache has an entry for it, that entry holds a
  // value and the handle in it tests true. In the other cases the general program glyph is drawn
  // in the icon's place.
  const gui::TextureHandle* texture = nullptr;
  if (proc.path) {
    if (auto it = app.textures.find(*proc.path);
        it != app.textures.end() && it->second && *it->second)
      texture = &*it->second;
  }
  if (texture)
    p.image(*texture, {{r.min.x + 26, box.cy - 9}, {r.min.x + 44, box.cy + 9}});
  else
    paint_glyph_centered(p, glyph::program, 15, {r.min.x + 35, box.cy}, palette::grey_text);

  // `x` is where the next text starts. The icon ends at 44, so the name begins 8 pt after it and
  // gets at most 40 % of the row: from 52 to 452 in a row 1000 pt wide that starts at 0.
  float x = r.min.x + 52;
  const float nw =
      paint_cell_text(p, box.span(x, std::min(x + 0.4f * box.w, r.max.x - 8)), proc.name,
                      strong_font(14), proc.alive ? palette::dark_text : palette::grey_text);
  x = x + nw + 8;
  const float pw =
      paint_cell_text(p, box.span(x, std::min(x + 90, r.max.x - 8)),
                      "PID " + std::to_string(proc.pid), proportional(12), palette::light_grey);
  // Lines the counts up with the text of the address column while name and PID are short, and
  // otherwise moves them 16 pt past the PID. In a row of 1000 pt from 0 the column starts at 270,
  // so the counts start at 278 unless the PID ends beyond 262.
  x = std::max(x + pw + 16, box.x.left(Column::Address) + 8);
  const float cw =
      paint_cell_text(p, box.span(x, std::min(x + 260, r.max.x - 8)),
                      group_counts_text(row.open, row.total, proc.alive), proportional(12.5f),
                      row.open > 0 ? palette::accent : palette::grey_text);
  if (proc.path) {
    // The same scheme against the location column, but the path may run on to 8 pt before the
    // row's right edge.
    x = std::max(x + cw + 20, box.x.left(Column::Location) + 8);
    paint_cell_text(p, box.span(x, r.max.x - 8), path_text(*proc.path), proportional(12),
                    palette::light_grey);
  }
}

void paint_port(const gui::Painter& p, const gui::Rect& cell, float cy, std::uint16_t port,
                gui::Color main) {
  const float pw = paint_cell_text(p, cell, std::to_string(port), proportional(13), main);
  const char* service = service_name(port);
  // A port without a known service name shows its number alone.
  if (!service) return;
  // Laid out before it is drawn because its width decides whether it appears: in a cell of 86 pt
  // with a port 30 pt wide, a name of up to 50 pt fits after the gap of 6.
  const gui::LaidOutText laid = p.lay_out_single(service, proportional(12), palette::grey_text);
  // A service name is shown whole or not at all.
  if (pw + 6 + laid.size.x <= cell.width())
    p.text({cell.min.x + pw + 6, cy - laid.size.y / 2}, laid);
}

// `cell` is taken by value because the badge moves its left edge to make room.
void paint_location(const gui::Painter& p, gui::Rect cell, float cy, const GeoState& geo, bool open,
                    gui::Color main) {
  // A lookup in another state, or one that found no country code, gets no badge, and its text
  // starts at the cell's own left edge.
  if (const auto* found = std::get_if<geo_state::Found>(&geo);
      found && !found->info.country_code.empty()) {
    const float bw = paint_badge(p, cell.min.x, cy, found->info.country_code,
                                 open ? palette::light_blue : palette::badge_grey,
                                 open ? palette::accent : palette::grey_text);
    cell.min.x += bw + 6;
  }
  const CellText text = location_text(geo, main);
  paint_cell_text(p, cell, text.text, proportional(13), text.color);
}

void paint_connection_row(std::size_t index, const App& app, const gui::Response& response,
                          const gui::Painter& p, const RowBox& box, const HostNames& names) {
  const Connection& conn = app.monitor.connections[index];
  const gui::Rect& r = box.rect;
  // Selection is tested first, so a selected row keeps its fill under the pointer.
  if (app.selected == index) {
    p.rect_filled(r, 0, palette::selected_fill);
    // The marker's height of 28 repeats table_row_height; the two have to change together.
    p.rect_filled({r.min, {r.min.x + 3, r.min.y + 28}}, 0, palette::accent);
  } else if (response.hovered) {
    p.rect_filled(r, 0, palette::hover_fill);
  }
  bottom_line(p, box, palette::row_line);

  const bool open = conn.is_open();
  // With radius 4 the dot ends at 42, which leaves 8 pt before the host name at 50.
  const gui::Vec2 dot{r.min.x + 38, box.cy};
  if (open)
    p.circle_filled(dot, 4, palette::green);
  else
    p.circle_stroke(dot, 3.5f, {1.2f, palette::light_grey});

  // Read once per row, so the location and provider cells describe the same lookup state.
  const GeoState geo = geo_for(*app.lookups.cache, conn.remote_ip);
  const gui::Color main = connection_text_color(conn);

  // The order of drawing follows table_columns. The switch has no default: a CellContent without a
  // case here leaves its column empty.
  for (const ColumnSpec& c : table_columns) {
    switch (c.content) {
      case CellContent::HostName: {
        // From right of the state dot to just past the column's right boundary.
        const CellText name = connection_name_text(names, main);
        paint_cell_text(p, box.span(r.min.x + 50, box.x.right(c.column) + 2), name.text,
                        proportional(13.5f), name.color);
        break;
      }
      case CellContent::RemoteAddress:
        paint_cell_text(p, box.cell(c.column), to_string(conn.remote_ip),
                        gui::FontId::monospace(12.5f), main);
        break;
      case CellContent::PortAndService:
        paint_port(p, box.cell(c.column), box.cy, conn.remote_port, main);
        break;
      case CellContent::CountryAndPlace:
        paint_location(p, box.cell(c.column), box.cy, geo, open, main);
        break;
      case CellContent::Provider:
        paint_cell_text(p, box.cell(c.column), provider_text(geo), proportional(13), main);
        break;
      case CellContent::LastSeen: {
        // Measured against the moment of painting, so a displayed age moves on only when the row
        // is drawn again.
        const CellText seen = last_seen_text(conn, std::chrono::steady_clock::now());
        paint_cell_text(p, box.cell(c.column), seen.text, proportional(12.5f), seen.color);
        break;
      }
    }
  }
}

}  // namespace

// The caller must keep `end` within rows.size(), and the indices in the rows must fit the
// monitor's current lists; neither is checked here.
void paint_connection_rows(const std::vector<TableRow>& rows, const App& app, std::size_t first,
                           std::size_t end, gui::Ui& ui, TableRequests& requests) {
  // Without this the layout's own spacing would open gaps, and the rows would no longer follow
  // each other at exactly table_row_height.
  ui.set_item_spacing_y(0);
  for (std::size_t i = first; i < end; ++i) {
    const gui::Rect rect = ui.allocate_space({ui.available_width(), table_row_height});
    if (const auto* group = std::get_if<GroupRow>(&rows[i])) {
      const gui::Response response =
          ui.interact(rect, ui.make_id("group").with(group->process), gui::Sense::click_only());
      const RowBox box(response.rect);
      paint_group_row(*group, app, response, ui.painter_at(response.rect), box);
      if (response.clicked) requests.toggle_group = group->process;
      const auto path = app.monitor.processes[group->process].path;
      response.context_menu([&](gui::Ui& menu) { program_context_menu(path, requests, menu); });
    } else {
      // std::get throws if the row holds neither a GroupRow nor a ConnRow, so a new kind of row
      // needs its own branch before this one.
      const std::size_t index = std::get<ConnRow>(rows[i]).index;
      const Connection& conn = app.monitor.connections[index];
      const gui::Response response =
          ui.interact(rect, ui.make_id("connection").with(index), gui::Sense::click_only());
      const RowBox box(response.rect);
      // Resolved once for the painted name, the double click and the context menu, so all three
      // work from the same names.
      const HostNames names = names_for(*app.lookups.cache, conn);
      paint_connection_row(index, app, response, ui.painter_at(response.rect), box, names);
      // Independent of the double-click test below: one response can both select the row and ask
      // for an address check.
      if (response.clicked) requests.select_connection = index;
      if (response.double_clicked)
        requests.check_address = double_click_target(names, conn.remote_ip);
      response.on_hover_cursor(gui::CursorIcon::PointingHand);
      const auto name = menu_name(names);
      response.context_menu(
          [&](gui::Ui& menu) { connection_context_menu(conn.remote_ip, name, requests, menu); });
    }
  }
}

}  // namespace tarnwick
