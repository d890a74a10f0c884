#include "app/ui/help_window.h"

#include <array>

#include "app/ui/small_widgets.h"
#include "base/ui_language.h"
#include "build_config.h"
#include "gui/palette.h"

namespace tarnwick {
namespace {

struct Shortcut {
  const char* keys;  // German
  const char* de;
  const char* en;
};

constexpr std::array<Shortcut, 6> shortcuts{{
    {"Strg+1 / Strg+2", "Verbindungen / Adresse prüfen", "Connections / Check address"},
    {"Strg+F", "Filtern bzw. Adresse eingeben", "Filter or enter address"},
    {"Leertaste", "Liste anhalten / fortsetzen", "Pause / resume list"},
    {"Doppelklick", "Ziel als Adresse prüfen", "Check destination as address"},
    {"Rechtsklick", "Kopieren, Speicherort öffnen", "Copy, open file location"},
    {"Esc", "Auswahl bzw. Filter aufheben", "Clear selection or filter"},
}};

void replace_all(std::string& text, std::string_view from, std::string_view to) {
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

void about_header(const std::optional<gui::TextureHandle>& logo, gui::Ui& ui) {
  if (logo) ui.image(*logo, {72, 72});
  ui.label(heading_text(std::string("Tarnwick ") + build::version).with_size(19));
  ui.label(gui::RichText(tr("Wer verbindet sich wohin – und wo steht der Server?",
                            "Who connects where – and where is the server?"))
               .with_style(gui::TextStyle::Body)
               .with_color(palette::grey_text));
}

void shortcut_rows(gui::Ui& ui) {
  for (const Shortcut& s : shortcuts) {
    ui.label(gui::RichText(shortcut_key_text(s.keys))
                 .with_font(strong_font(12.5f))
                 .with_color(palette::dark_text));
    ui.label(gui::RichText(tr(s.de, s.en))
                 .with_font(gui::FontId::proportional(12.5f))
                 .with_color(palette::grey_text));
    ui.end_row();
  }
}

void help_window_close_row(bool& help_open, gui::Ui& ui) {
  if (ui.add(accent_button(tr("Schließen", "Close"))).clicked)
    help_open = false;
  else if (ui.input().key_pressed(gui::Key::Escape))
    help_open = false;
}

}  // namespace

std::string shortcut_key_text(std::string_view german) {
  std::string text(german);
  if (!ui_is_english()) return text;
  replace_all(text, "Strg", "Ctrl");
  replace_all(text, "Leertaste", "Space");
  replace_all(text, "Doppelklick", "Double-click");
  replace_all(text, "Rechtsklick", "Right-click");
  return text;
}

void help_dialog(const std::optional<gui::TextureHandle>& logo, bool& help_open, gui::Ui& ui) {
  const gui::Visuals& v = ui.style().visuals;
  const gui::Frame popup = gui::Frame{}
                               .with_inner_margin(ui.style().spacing.menu_margin)
                               .with_fill(v.window_fill)
                               .with_stroke(v.window_stroke)
                               .with_rounding(v.menu_rounding);
  ui.frame(popup, [&](gui::Ui& inner) { help_window_body(logo, help_open, inner); });
}

void help_window_body(const std::optional<gui::TextureHandle>& logo, bool& help_open, gui::Ui& ui) {
  ui.set_width(420);
  ui.vertical_centered([&](gui::Ui& header) { about_header(logo, header); });
  ui.add_space(12);
  ui.grid(gui::Id::from("help_shortcuts"), gui::GridOptions{{18, 5}}, shortcut_rows);
  ui.add_space(10);
  const std::string note =
      ui_is_english()
          ? std::string("Location data comes from ") + build::geo_service_host +
                " (remote IP addresses are sent there; can be turned off in the menu). It shows "
                "where the provider registered the address – for content delivery networks "
                "(Cloudflare, Akamai …) this is often not the actual server."
          : std::string("Standortangaben stammen von ") + build::geo_service_host +
                " (die IP-Adressen der Gegenstellen werden dorthin gesendet; abschaltbar im "
                "Menü). Sie zeigen, wo der Anbieter die Adresse registriert hat – bei "
                "Content-Delivery-Netzen (Cloudflare, Akamai …) ist das oft nicht der "
                "tatsächliche Server.";
  ui.add(gui::Label(gui::RichText(note)
                        .with_font(gui::FontId::proportional(12))
                        .with_color(palette::grey_text))
             .with_wrap(true));
  ui.add_space(8);
  // One row as high as the button, from the right edge.
  ui.allocate_ui({0, 30}, gui::Layout::right_to_left(),
                 [&](gui::Ui& row) { help_window_close_row(help_open, row); });
}

}  // namespace tarnwick
