#include "app/ui/check_page.h"

#include <cstdint>
#include <mutex>

#include "app/ui/small_widgets.h"
#include "base/ui_language.h"
#include "gui/palette.h"

namespace tarnwick {
namespace {

constexpr float column_width = 860;

gui::Frame card_frame() {
  return gui::Frame{}
      .with_fill(palette::white)
      .with_stroke({1, palette::border})
      .with_rounding(8)
      .with_inner_margin({12, 12, 10, 10});
}

// What decides the height of an entry's card, so that a card drawn only while in view is
// measured again when its content changes.
std::uint64_t card_shape(const CheckEntry& e) {
  return e.geo.index() | e.ptr.index() << 4 | std::uint64_t(e.ttl.has_value()) << 8 |
         std::uint64_t(e.probe.has_value()) << 9;
}

// A white card as wide as the column.
void card(gui::Ui& ui, const gui::Ui::Content& content) {
  ui.frame(card_frame(), [&](gui::Ui& inner) {
    inner.set_min_width(inner.available_width());
    content(inner);
  });
}

}  // namespace

void check_page(App& app, gui::Ui& ui) {
  // One copy per frame; the check threads never wait for the drawing.
  CheckState state;
  {
    std::lock_guard lock(app.check->mutex);
    state = app.check->state;
  }
  ui.scroll_area(gui::Id::from("check_page"), [&](gui::Ui& area) {
    area.centered_column(column_width,
                         [&](gui::Ui& column) { check_page_body(app, column, state); });
  });
}

void check_page_body(App& app, gui::Ui& ui, const CheckState& state) {
  ui.add_space(6);
  ui.label(heading_text(tr("Adresse prüfen", "Check address")).with_size(19));
  ui.label(gui::RichText(tr("URL, Hostname oder IP-Adresse – zeigt DNS, IP-Adressen und wo der "
                            "Server steht.",
                            "URL, host name or IP address – shows DNS, IP addresses and where the "
                            "server is located."))
               .with_color(palette::grey_text));
  ui.add_space(8);
  CheckPageRequests requests;
  ui.horizontal([&](gui::Ui& row) { check_input_row(app, row, requests); });
  // The report below still shows the previous check; the new one shows from the next frame.
  if (requests.check) app.start_check(ui.ctx());
  ui.add_space(12);
  if (state.query.empty()) return;

  card(ui, [&](gui::Ui& inner) { check_result_view(inner, state); });
  ui.add_space(8);
  // Only the cards in view are laid out, so that a check with many addresses stays cheap.
  const gui::Id cards = ui.make_id(state.query);
  for (std::size_t i = 0; i < state.entries.size(); ++i) {
    const CheckEntry& entry = state.entries[i];
    ui.in_view(cards.with(i).with(card_shape(entry)), [&](gui::Ui& part) {
      card(part, [&](gui::Ui& inner) { check_entry_section(inner, entry, i, requests); });
    });
    ui.add_space(8);
  }
  if (requests.copy) ui.ctx().copy_text(*requests.copy);
}

}  // namespace tarnwick
