// A window with a scene of the adapter's widgets in the program's light style, for the
// screenshot test under a virtual X server. `scene` runs the window (TARNWICK_SHOT makes it
// write a picture and end); `scene --check <png>` checks the picture.
#include <stb_image.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "gui/glyphs.h"
#include "gui/palette.h"
#include "gui/run_loop.h"
#include "gui/theme.h"
#include "gui/ui.h"

namespace tg = tarnwick::gui;
namespace glyph = tarnwick::glyph;
namespace palette = tarnwick::palette;
using tg::Color;
using tg::Vec2;

namespace {

// Used both to open the window and to check the picture, which therefore needs one pixel per
// point.
constexpr Vec2 window_size{1240, 760};
// Where the glyph row is painted: cell i spans icon_origin + (i * icon_cell, 0).
constexpr Vec2 icon_origin{20, 520};
// Shared by table(), which paints the glyphs, and check(), which looks for their ink. Cell 2, for
// example, starts at x = 20 + 2 * 28 = 76. The picture is 1240 wide, so 43 cells fit: the last
// would end at 1224, and a 44th at 1252.
constexpr float icon_cell = 28;

// Joins an icon and a text in one layout, each with its own font. An empty label adds no second
// section, so the 7-point gap is dropped too and an icon-only button stays centred on its icon.
tg::TextLayout icon_label(std::string_view mark, std::string_view label, Color color) {
  tg::TextLayout l;
  l.append(mark, 0, {tg::FontId::named(15, "icons"), color, 0});
  if (!label.empty()) l.append(label, 7, {tg::FontId::proportional(14), color, 0});
  return l;
}

// Reserves a 1 x 22 strip and fills it, with 4 points of space on both sides. It works in rows of
// either direction because it paints in the rectangle it was given.
void separator_mark(tg::Ui& ui) {
  ui.add_space(4);
  const tg::Rect r = ui.allocate_space({1, 22});
  ui.painter().rect_filled(r, 0, palette::border);
  ui.add_space(4);
}

// -- the scene

class Scene final : public tg::AppHooks {
 public:
  // Runs once, with a live context, before the first frame: the widgets below name the font
  // families "strong" and "icons" and draw the texture made here.
  explicit Scene(const tg::Context& ctx) {
    tg::install_fonts(ctx);
    tg::install_style(ctx);
    // Four bytes per pixel, rows from the top: pixel (1, 1) starts at byte (32 + 1) * 4 = 132.
    std::vector<std::uint8_t> px(32 * 32 * 4);
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) {
        std::uint8_t* p = &px[(y * 32 + x) * 4];
        // The largest index is 31 and 31 * 8 = 248, so the gradient fits in a byte.
        p[0] = static_cast<std::uint8_t>(x * 8);
        p[1] = static_cast<std::uint8_t>(y * 8);
        p[2] = 200;
        p[3] = 255;
      }
    texture_ = ctx.load_texture("scene", 32, 32, px);
    // getenv gives null for an unset variable, which must not be assigned to a string; sync_ then
    // stays empty and logic() never waits.
    if (const char* sync = std::getenv("TARNWICK_SCENE_SYNC")) sync_ = sync;
    // Only the presence of the variable counts, so even an empty value turns the spinner off.
    idle_ = std::getenv("TARNWICK_SCENE_IDLE") != nullptr;
  }

  void logic(const tg::Context& ctx) override {
    ++frames_;
    // Equal to 3 only once, so the handshake happens a single time, after two earlier frames have
    // passed through here.
    if (frames_ == 3 && !sync_.empty()) {
      // Let the test driver look at the open window before the picture is taken.
      std::ofstream(std::filesystem::path(sync_) / "ready") << "ready\n";
      // The stream above is a temporary, closed at the end of its statement, so "ready" is
      // complete before the wait begins. The wait blocks this thread for at most 400 * 50 ms = 20
      // s of sleep and then goes on even if "go" never appeared.
      for (int i = 0; i < 400 && !std::filesystem::exists(std::filesystem::path(sync_) / "go"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // Keeps frames coming at least about once a second without any input, also when no spinner
    // asks for them.
    ctx.request_repaint_after(std::chrono::seconds(1));
  }

  // The edge panels are added before the central one, which gets the space they leave; table()
  // derives its column widths from that space.
  void ui(tg::Root& root) override {
    const Color panel = palette::bar_fill;
    tg::PanelOptions top;
    // The margin keeps the pixel row y = 3 free of widgets; check() reads the bare panel fill
    // there.
    top.frame.inner_margin = {10, 10, 7, 7};
    top.frame.fill = panel;
    root.top_panel(tg::Id::from("top"), top,
                   [&](tg::Ui& ui) { ui.horizontal([&](tg::Ui& row) { top_bar(row); }); });

    tg::PanelOptions bottom;
    bottom.frame.inner_margin = {10, 10, 4, 4};
    bottom.frame.fill = panel;
    root.bottom_panel(tg::Id::from("bottom"), bottom,
                      [&](tg::Ui& ui) { ui.right_to_left([&](tg::Ui& r) { status_bar(r); }); });

    tg::PanelOptions side;
    side.frame.inner_margin = {14, 14, 10, 10};
    side.frame.fill = panel;
    side.frame.stroke = {1, palette::border};
    side.default_size = 340;
    side.min_size = 280;
    side.max_size = 640;
    root.side_panel(tg::Side::Right, tg::Id::from("detail"), side, [&](tg::Ui& ui) { detail(ui); });

    root.central_panel(tg::Frame{}.with_fill(Color::white()), [&](tg::Ui& ui) { table(ui); });
  }

 private:
  // The left part of the bar is added from left to right; the tools at the end are nested in a
  // right-to-left layout that takes the remaining width.
  void top_bar(tg::Ui& row) {
    row.set_item_spacing_x(2);
    row.menu_button(
           tg::MenuButton(
               tg::Button(icon_label(glyph::menu, "", palette::dark_text)).with_min_size({36, 30})),
           [&](tg::Ui& menu) {
             menu.set_min_width(300);
             menu.add(tg::Button(icon_label(glyph::globe, "Connections", palette::dark_text)));
             menu.separator();
             // Bound to the same flag as the checkbox in the side panel, so switching one switches
             // both.
             menu.checkbox(show_closed_, "Show closed connections");
           })
        .on_hover_text("Menu");
    row.add_space(4);
    row.frame(tg::Frame{}
                  .with_inner_margin(tg::Margin::same(2))
                  .with_fill(palette::widget_fill)
                  .with_rounding(8),
              [&](tg::Ui& tabs) {
                tabs.set_item_spacing_x(2);
                tabs.add(tg::Button(icon_label(glyph::globe, "Connections", palette::dark_text))
                             .with_fill(Color::white())
                             .with_stroke({1, palette::border})
                             .with_min_size({32, 28}));
                tabs.add(tg::Button(icon_label(glyph::search, "Check address", palette::dark_text))
                             .with_fill(Color::transparent())
                             .with_min_size({32, 28}));
              });
    separator_mark(row);
    row.add(tg::TextField(filter_)
                .with_id(tg::Id::from("filter"))
                .with_hint("Filter: program, name, IP, country \u2026")
                .with_desired_width(260)
                .with_margin({6, 6, 5, 5}));
    row.add_space(6);
    row.add(tg::Button(icon_label(glyph::history, "Closed", palette::dark_text))
                .with_fill(palette::light_blue)
                .with_min_size({32, 30}));
    row.add(tg::Button(icon_label(glyph::network, "Local network", palette::dark_text))
                .with_fill(Color::transparent())
                .with_min_size({32, 30}));
    // Added from the right edge inwards: Pause ends up outermost, and the remove button to its
    // left.
    row.right_to_left([&](tg::Ui& tools) {
      tools.add(tg::Button(icon_label(glyph::pause, "Pause", palette::dark_text))
                    .with_min_size({32, 30}));
      tools.add(
          tg::Button(icon_label(glyph::remove, "", palette::dark_text)).with_min_size({32, 30}));
    });
  }

  // The caller lays this row out from right to left, so the location source stands at the right
  // edge. The nested left-to-right layout comes last and starts the summary at the left end of
  // what remains.
  void status_bar(tg::Ui& r) {
    r.add(tg::Button(
              tg::RichText("Location: ip-api.com").with_size(12).with_color(palette::grey_text))
              .without_frame());
    separator_mark(r);
    r.label(tg::RichText("without admin rights").with_size(12).with_color(palette::grey_text));
    r.with_layout(tg::Layout::left_to_right(), [&](tg::Ui& l) {
      // A dot of radius 4 is 8 points wide, which leaves 1 point free on each side of the reserved
      // square.
      const tg::Rect dot = l.allocate_space({10, 10});
      l.painter().circle_filled(dot.center(), 4, palette::green);
      l.label(tg::RichText(
                  "3 programs online \u00b7 12 active destinations \u00b7 40 seen since 09:14:05")
                  .with_size(12));
    });
  }

  void card(tg::Ui& ui, const std::function<void(tg::Ui&)>& content) {
    ui.frame(tg::Frame{}
                 .with_inner_margin({12, 12, 10, 10})
                 .with_fill(Color::white())
                 .with_stroke({1, palette::border})
                 .with_rounding(8),
             [&](tg::Ui& c) {
               // Stretches the card to the full width offered, so that cards with short and long
               // content line up.
               c.set_min_width(c.available_width());
               content(c);
             });
  }

  // The title row stays outside the scroll area, so it remains in view while the cards scroll.
  void detail(tg::Ui& ui) {
    ui.horizontal([&](tg::Ui& row) {
      row.label(
          tg::RichText("Connection").with_family(tg::FontFamily::named("strong")).with_size(17));
      row.right_to_left([&](tg::Ui& r) {
        r.add(tg::Button(icon_label(glyph::cancel, "", palette::grey_text))
                  .without_frame()
                  .with_min_size({28, 26}));
      });
    });
    ui.add_space(4);
    ui.scroll_area(tg::Id::from("cards"), [&](tg::Ui& s) {
      card(s, [&](tg::Ui& c) {
        c.label(tg::RichText("Destination")
                    .with_family(tg::FontFamily::named("strong"))
                    .with_size(13)
                    .with_color(palette::grey_text));
        c.add_space(2);
        c.grid(tg::Id::from("destination"), {}, [&](tg::Ui& g) {
          // Fills the two cells of one grid row and ends it; without end_row the next caption
          // would continue on the same row. A line break in the value gives a taller cell, as for
          // the DNS names.
          auto row = [&](const char* caption, const char* value) {
            g.label(tg::RichText(caption).with_size(13).with_color(palette::grey_text));
            g.add(tg::Label(tg::RichText(value).with_size(13)).with_selectable(true));
            g.end_row();
          };
          row("IP address", "2001:db8::1  (IPv6)");
          row("Port", "443 (HTTPS)");
          row("DNS name", "www.example.org\ncdn.example.net");
          // Written out instead of using the helper because the second cell holds two widgets; the
          // horizontal group makes them count as one cell.
          g.label(tg::RichText("Coordinates").with_size(13).with_color(palette::grey_text));
          g.horizontal([&](tg::Ui& h) {
            h.label(tg::RichText("48.1372, 11.5761").with_size(13));
            h.hyperlink(icon_label(glyph::map_pin, "Map", palette::accent),
                        "https://www.openstreetmap.org/")
                .on_hover_text("Open in OpenStreetMap (approximate)");
          });
          g.end_row();
        });
      });
      s.add_space(8);
      card(s, [&](tg::Ui& c) {
        c.horizontal([&](tg::Ui& h) {
          if (!idle_) h.spinner();  // a spinner keeps turning; an idle window has none
          h.label(tg::RichText("Looking up location \u2026").with_color(palette::grey_text));
        });
        c.checkbox(show_closed_, "Show closed connections");
        c.radio(true, "Same as Windows");
        c.radio(false, "Deutsch");
        c.horizontal([&](tg::Ui& h) {
          h.image(texture_, {32, 32});
          h.add(tg::Button(tg::RichText("Check address").with_color(Color::white()))
                    .with_fill(palette::accent)
                    .with_stroke({1, palette::accent})
                    .with_min_size({96, 30}));
          h.add(tg::Button(icon_label(glyph::copy, "Copy IP", palette::dark_text)));
        });
      });
    });
  }

  // Draws a fixed header, the scrolling rows below it and, at a fixed place in the window, the row
  // of glyphs that check() examines.
  void table(tg::Ui& ui) {
    const float w = ui.available_width();
    const tg::Rect header = ui.allocate_space({w, 30});
    const tg::Painter hp = ui.painter_at(header);
    hp.rect_filled(header, 0, palette::bar_fill);
    // A 1-point line centred half a point above the edge fills exactly the last point of the
    // header; centred on the edge, half of it would fall outside.
    hp.line_segment({header.min.x, header.max.y - 0.5f}, {header.max.x, header.max.y - 0.5f},
                    {1, palette::border});
    // The shares add up to 1. The rows below repeat their running sums as literals: 0.27 for the
    // address, 0.54 for the location and 0.90 for the last column, so a change here has to be made
    // there too.
    const float fractions[] = {0.27f, 0.17f, 0.10f, 0.20f, 0.16f, 0.10f};
    const char* captions[] = {
        "Program / destination (DNS)", "IP address", "Port", "Location", "Provider", "Last seen"};
    float x = header.min.x;
    for (int k = 0; k < 6; ++k) {
      const float next = x + fractions[k] * w;
      tg::TextLayout l = tg::TextLayout::single(captions[k], tg::FontId::named(12.5f, "strong"),
                                                palette::grey_text);
      // The text starts 8 points into the column and stops 6 before the next. With w = 900, the
      // Port column is 90 wide and leaves 76 for its caption.
      l.wrap = tg::TextWrapping::truncate_at(next - 6 - (x + 8));
      const auto t = hp.lay_out(l);
      hp.text({x + 8, header.center().y - t.size.y / 2}, t);
      x = next;
    }
    ui.scroll_area_rows(
        tg::Id::from("rows"), 28, 12, [&](tg::Ui& rows, std::size_t first, std::size_t end) {
          // The scroll area counts on rows 28 points high; any gap between them would shift the
          // rows away from where it expects them.
          rows.set_item_spacing_y(0);
          // Only the range handed in is drawn, so the look of a row must depend on its index alone
          // and not on rows drawn before it.
          for (std::size_t i = first; i < end; ++i) {
            const tg::Response r =
                rows.allocate_rect({rows.available_width(), 28}, tg::Sense::click_only());
            const tg::Painter p = rows.painter_at(r.rect);
            const float cy = r.rect.center().y;
            // Rows 0, 4 and 8 are group headings, the three after each are connections. Row 8 gets
            // the other chevron, so both shapes appear in the scene.
            if (i % 4 == 0) {
              p.rect_filled(r.rect, 0, r.hovered ? palette::hover_fill : palette::group_fill);
              p.line_segment({r.rect.min.x, r.rect.max.y - 0.5f},
                             {r.rect.max.x, r.rect.max.y - 0.5f}, {1, palette::border});
              const auto chevron =
                  p.lay_out_single(i == 8 ? glyph::chevron_right : glyph::chevron_down,
                                   tg::FontId::named(10, "icons"), palette::grey_text);
              p.text({r.rect.min.x + 8, cy - chevron.size.y / 2}, chevron);
              const auto mark = p.lay_out_single(glyph::program, tg::FontId::named(15, "icons"),
                                                 palette::grey_text);
              // Centred on x = 35, which keeps the icon clear of the first 26 points, where
              // check() measures the chevron.
              p.text({r.rect.min.x + 35 - mark.size.x / 2, cy - mark.size.y / 2}, mark);
              const auto name = p.lay_out_single("firefox-esr", tg::FontId::named(14, "strong"),
                                                 palette::dark_text);
              p.text({r.rect.min.x + 52, cy - name.size.y / 2}, name);
              const auto counts =
                  p.lay_out_single("2 active \u00b7 5 destinations",
                                   tg::FontId::proportional(12.5f), palette::accent);
              p.text({r.rect.min.x + 0.27f * w + 8, cy - counts.size.y / 2}, counts);
            } else {
              // One connection row is shown as selected, with an accent bar 3 points wide over the
              // left end of the fill.
              if (i == 2) {
                p.rect_filled(r.rect, 0, palette::selected_fill);
                p.rect_filled(tg::Rect::from_min_size(r.rect.min, {3, 28}), 0, palette::accent);
              }
              p.line_segment({r.rect.min.x, r.rect.max.y - 0.5f},
                             {r.rect.max.x, r.rect.max.y - 0.5f}, {1, palette::row_line});
              // Among the connection rows this picks 3, 6 and 9 for a hollow ring. With its stroke
              // the ring reaches 3.5 + 0.6 = 4.1 points, close to the filled dot's radius of 4.
              if (i % 3 == 0) {
                p.circle_stroke({r.rect.min.x + 38, cy}, 3.5f, {1.2f, palette::light_grey});
              } else {
                p.circle_filled({r.rect.min.x + 38, cy}, 4, palette::green);
              }
              tg::TextLayout name = tg::TextLayout::single(
                  "a-very-long-host-name-of-a-content-delivery-network.example.net  +2",
                  tg::FontId::proportional(13.5f), palette::dark_text);
              // The name starts at 50 and may reach 0.27 * w + 2, which is 6 points before the
              // address. With w = 900 that allows 195 points.
              name.wrap = tg::TextWrapping::truncate_at(0.27f * w + 2 - 50);
              p.text({r.rect.min.x + 50, cy - 7}, p.lay_out(name));
              const auto ip =
                  p.lay_out_single("2001:db8::1", tg::FontId::monospace(12.5f), palette::dark_text);
              p.text({r.rect.min.x + 0.27f * w + 8, cy - ip.size.y / 2}, ip);
              const float loc = r.rect.min.x + 0.54f * w + 8;
              const auto code =
                  p.lay_out_single("DE", tg::FontId::named(11, "strong"), palette::accent);
              // The badge follows the measured width of the code with 5 points on each side; the
              // place name starts at width + 16, so 6 points after the badge.
              p.rect_filled({{loc, cy - 9}, {loc + code.size.x + 10, cy + 9}}, 4,
                            palette::light_blue);
              p.text({loc + 5, cy - code.size.y / 2}, code);
              const auto place = p.lay_out_single("Munich, Bavaria, Germany",
                                                  tg::FontId::proportional(13), palette::dark_text);
              p.text({loc + code.size.x + 16, cy - place.size.y / 2}, place);
              const auto state = p.lay_out_single("active \u00d73", tg::FontId::proportional(12.5f),
                                                  palette::green);
              p.text({r.rect.min.x + 0.90f * w + 8, cy - state.size.y / 2}, state);
            }
            if (r.hovered) r.on_hover_cursor(tg::CursorIcon::PointingHand);
          }
        });
    // Every icon glyph of the interface, one per cell, in the icon family at 15 pt.
    const tg::Painter p = ui.painter();
    // Positions are in window coordinates, not relative to the rows. At y = 520 to 548 the glyphs
    // lie below the twelve rows and above the pixel that check() expects to be white.
    for (std::size_t i = 0; i < std::size(glyph::all); ++i) {
      const Vec2 cell = icon_origin + Vec2{static_cast<float>(i) * icon_cell, 0};
      const auto g =
          p.lay_out_single(glyph::all[i], tg::FontId::named(15, "icons"), palette::dark_text);
      p.text(cell + Vec2{(icon_cell - g.size.x) / 2, (icon_cell - g.size.y) / 2}, g);
    }
  }

  tg::TextureHandle texture_;
  std::string sync_;
  std::string filter_;
  bool show_closed_ = true;
  bool idle_ = false;
  int frames_ = 0;
};

// -- the check of the picture

// The picture: the window's size, the light panel colour at the top, white in the table,
// and every icon cell inked.
int check(const char* file) {
  int w = 0, h = 0, n = 0;
  // The last argument asks for four channels whatever the file has, so each pixel takes 4 bytes; n
  // only receives the file's own count.
  unsigned char* px = stbi_load(file, &w, &h, &n, 4);
  if (!px) {
    std::fprintf(stderr, "cannot read %s\n", file);
    return 1;
  }
  int failures = 0;
  // Does no bounds check: callers must keep x below w and y below h. The cast makes the offset be
  // computed in size_t rather than int.
  auto at = [&](int x, int y) { return px + (static_cast<std::size_t>(y) * w + x) * 4; };
  // An exact match of the three colours; alpha is ignored.
  auto is = [](const unsigned char* p, Color c) {
    return p[0] == c.r && p[1] == c.g && p[2] == c.b;
  };
  // Reports and counts a failure without stopping, so one run can list several.
  auto expect = [&](bool ok, const char* what) {
    if (!ok) {
      std::fprintf(stderr, "picture check failed: %s\n", what);
      ++failures;
    }
  };
  expect(w == static_cast<int>(window_size.x) && h == static_cast<int>(window_size.y),
         "the window has the inner size of the options");
  // The fixed positions below hold only for a picture of the expected size; with a smaller one
  // they could read past the pixels.
  if (failures == 0) {
    const unsigned char* top = at(w / 2, 3);
    expect(is(top, palette::bar_fill), "top panel fill");
    const unsigned char* table = at(200, h - 60);
    expect(is(table, palette::white), "table background");
    for (std::size_t i = 0; i < std::size(glyph::all); ++i) {
      // Counts pixels whose red is below 0x80: the glyphs are drawn in dark_text with red 0x23 on
      // white. Twelve of the cell's 28 * 28 = 784 pixels are enough, so thin icons pass and an
      // empty cell fails.
      int dark = 0;
      const int x0 = static_cast<int>(icon_origin.x + i * icon_cell);
      for (int y = static_cast<int>(icon_origin.y); y < icon_origin.y + icon_cell; ++y)
        for (int x = x0; x < x0 + icon_cell; ++x)
          if (at(x, y)[0] < 0x80) ++dark;
      char what[64];
      std::snprintf(what, sizeof what, "icon glyph %zu is drawn", i);
      expect(dark >= 12, what);
    }
    // The 10 pt chevron of the first group row reads as a chevron, not as a speck: the ink
    // left of the program glyph spans at least 7 x 4 pixels.
    int group_top = 50;
    // Looks down column 300 for the red and blue of group_fill, 0xf6 and 0xf9; the header's
    // bar_fill has 0xf7 and 0xfa and is passed over. The match is at the row's top edge, above its
    // text. A hovered row has another fill and would not match.
    while (group_top < h && !(at(300, group_top)[0] == 0xf6 && at(300, group_top)[2] == 0xf9))
      ++group_top;
    // Starts as an inverted box. If no group row or no ink is found it stays so, the width comes
    // out as -1 - w + 1 = -w, and the check below fails as it should.
    int x_min = w, x_max = -1, y_min = h, y_max = -1;
    // Covers the 28 points of the row, cut at the picture's end. Red below 0xb0 counts as ink,
    // about half way between grey_text (0x6b) and the fill (0xf6), so faint edge pixels are left
    // out.
    for (int y = group_top; y < std::min(h, group_top + 28); ++y)
      for (int x = 0; x < 26; ++x)
        if (at(x, y)[0] < 0xb0) {
          x_min = std::min(x_min, x), x_max = std::max(x_max, x);
          y_min = std::min(y_min, y), y_max = std::max(y_max, y);
        }
    // Both ends are inclusive, hence the + 1: ink from x = 9 to 15 is 7 pixels wide.
    expect(x_max - x_min + 1 >= 7 && y_max - y_min + 1 >= 4, "the group row's chevron is legible");
  }
  stbi_image_free(px);
  return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  // Needs exactly the option and a file name; with other arguments the program opens the window.
  if (argc == 3 && std::string(argv[1]) == "--check") return check(argv[2]);
  tg::WindowOptions options;
  options.title = "Tarnwick scene";
  options.app_id = "TarnwickScene";
  options.inner_size = window_size;
  options.min_inner_size = Vec2{640, 400};
  options.centered = true;
  options.persist_window = true;
  // The scene is built in the callback because its constructor needs the context of the running
  // window to install fonts and load the texture.
  const auto error =
      tg::run("TarnwickScene", options, [](const tg::CreationContext& cc) -> tg::CreatedApp {
        return std::make_unique<Scene>(cc.context);
      });
  if (error) {
    std::fprintf(stderr, "Error: %s\n", error->message.c_str());
    return 1;
  }
  return 0;
}
