/*
 * Draws the top of a check's report from its CheckState, which it only reads. Until a target
 * exists there is just a spinner or the message about an invalid address. After that comes the
 * host line, for a name also the CNAME chain and the summary, and an error last, each part as soon
 * as its data is there.
 */
#include "app/ui/check_page.h"
#include "app/ui/check_texts.h"
#include "app/ui/small_widgets.h"
#include "base/ui_language.h"
#include "gui/glyphs.h"
#include "gui/palette.h"

namespace tarnwick {
namespace {

void red_line(gui::Ui& ui, const std::string& text) {
  ui.label(icon_text(glyph::warning, text, palette::red));
}

}  // namespace

void check_result_view(gui::Ui& ui, const CheckState& state) {
  // Without a target an error can only concern the input itself, so one fixed sentence is shown
  // whatever the code. The return also guards the dereference below.
  if (!state.target) {
    if (state.error)
      red_line(ui, tr("Das ist keine gültige Adresse.", "That is not a valid address."));
    else
      ui.spinner();
    return;
  }
  const CheckTarget& target = *state.target;
  punycode_row(ui, target, state.done);
  // An address typed as an IP has no aliases or DNS answer to report, so only the host line and a
  // possible error remain.
  if (!target.ip) {
    if (!state.aliases.empty()) cname_chain(ui, target, state.aliases);
    if (!state.entries.empty())
      ui.label(gui::RichText(check_summary_text(state))
                   .with_font(gui::FontId::proportional(12))
                   .with_color(palette::grey_text));
  }
  // An error does not replace the results: it is drawn below whatever has been found so far.
  if (state.error) red_line(ui, check_error_text(*state.error));
}

void punycode_row(gui::Ui& ui, const CheckTarget& target, bool done) {
  ui.horizontal_wrapped([&](gui::Ui& row) {
    row.label(gui::RichText(target.host).with_font(strong_font(18)).with_color(palette::dark_text));
    // Shown only when the two forms differ: "münchen.de" is followed by "(xn--mnchen-3ya.de)",
    // while "example.com" stands alone.
    if (!target.ip && target.ascii != target.host)
      row.label(gui::RichText("(" + target.ascii + ")").with_color(palette::grey_text))
          .on_hover_text(
              gui::RichText(tr("Punycode-Schreibweise für DNS", "Punycode form used for DNS")));
    if (!done) row.spinner();
  });
}

void cname_chain(gui::Ui& ui, const CheckTarget& target, const std::vector<std::string>& aliases) {
  ui.horizontal_wrapped([&](gui::Ui& row) {
    row.label(gui::RichText("CNAME")
                  .with_font(gui::FontId::proportional(12))
                  .with_color(palette::grey_text));
    const auto name = [&](const std::string& text) {
      row.label(gui::RichText(text)
                    .with_font(gui::FontId::proportional(13))
                    .with_color(palette::dark_text));
    };
    // The chain starts with the ASCII form, the one used for DNS. Each alias brings the arrow
    // before it, so aliases b and c of a give a → b → c with no arrow left at the end.
    name(target.ascii);
    for (const std::string& alias : aliases) {
      row.label(gui::RichText(glyph::arrow_forward)
                    .with_font(icons_font(11))
                    .with_color(palette::light_grey));
      name(alias);
    }
  });
}

}  // namespace tarnwick
