/*
 * Builds the changes a check makes to the shared state and applies them under its mutex. Each
 * builder returns a function that owns its data, and update_check_state compares the query under
 * the same lock, so a superseded check cannot overwrite a newer one.
 */
#include "urlcheck/check_state.h"

namespace tarnwick {

CheckUpdate set_target(CheckTarget target) {
  return [target = std::move(target)](CheckState& s) { s.target = target; };
}

CheckUpdate set_parse_error() {
  return [](CheckState& s) {
    s.error = "parse";
    s.done = true;
  };
}

CheckUpdate set_dns_error(std::string code) {
  return [code = std::move(code)](CheckState& s) {
    s.error = code;
    s.done = true;
  };
}

CheckUpdate set_answers(std::vector<std::string> aliases, std::vector<CheckEntry> entries,
                        std::uint32_t dns_ms) {
  return [aliases = std::move(aliases), entries = std::move(entries), dns_ms](CheckState& s) {
    s.aliases = aliases;
    s.entries = entries;
    s.dns_ms = dns_ms;
  };
}

void update_check_state(const CheckHandle& state, std::string_view query, const gui::Context& gui,
                        const CheckUpdate& update) {
  {
    std::lock_guard lock(state->mutex);
    if (state->state.query == query) update(state->state);
  }
  // Requested after the lock is released, so a repaint need not wait for it.
  gui.request_repaint();
}

}  // namespace tarnwick
