#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "app/app.h"
#include "gui/ui.h"
#include "urlcheck/check_state.h"
#include "urlcheck/check_target.h"

namespace tarnwick {

// What the check page asks for while it is drawn, carried out once the part that asked has
// been drawn.
struct CheckPageRequests {
  bool check = false;               // check the address field's text
  std::optional<std::string> copy;  // text for the clipboard
};

// The check-address page in the central panel: the address field and the report of the
// running or last check, drawn from one copy of the check state.
void check_page(App& app, gui::Ui& ui);
// The page's column, drawn from `state`.
void check_page_body(App& app, gui::Ui& ui, const CheckState& state);

// The address field, the "Check" button and the recent-addresses button in one row.
void check_input_row(App& app, gui::Ui& ui, CheckPageRequests& requests);
// The history button; greyed while `recent` is empty. A chosen address lands in
// `check_input`.
void recent_urls_button(gui::Ui& ui, const std::vector<std::string>& recent,
                        std::string& check_input, CheckPageRequests& requests);
// The entries of the history menu, newest first.
void recent_urls_popup(gui::Ui& ui, const std::vector<std::string>& recent,
                       std::string& check_input, CheckPageRequests& requests);

// The result card: progress, title, CNAME chain, summary and error line.
void check_result_view(gui::Ui& ui, const CheckState& state);
// The typed host, its punycode form when it differs, and a spinner while the check runs.
void punycode_row(gui::Ui& ui, const CheckTarget& target, bool done);
// "CNAME" with the queried name and the aliases it leads to.
void cname_chain(gui::Ui& ui, const CheckTarget& target, const std::vector<std::string>& aliases);

// The card of one resolved address; `i` counts the entries from 0.
void check_entry_section(gui::Ui& ui, const CheckEntry& entry, std::size_t i,
                         CheckPageRequests& requests);
// The IP-version badge, the address (a click copies it) and the place of a located address.
void check_entry_header(gui::Ui& ui, const CheckEntry& entry, CheckPageRequests& requests);
// Reverse name, TTL and reachability.
void check_entry_grid(gui::Ui& ui, const CheckEntry& entry, std::size_t i);

}  // namespace tarnwick
