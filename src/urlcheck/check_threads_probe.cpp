/*
 * Fills in two parts of one address's entry, in two steps: first the reverse name, then the result
 * of a timed TCP connection. The blocking calls run outside the update callbacks, so the name is
 * published before the connection attempt starts. Each callback looks the entry up again by
 * address and leaves the state alone when it is not there.
 */
#include <algorithm>
#include <limits>

#include "base/unicode.h"
#include "urlcheck/check_threads.h"

namespace tarnwick {

namespace {

CheckEntry* entry_for(CheckState& s, const IpAddr& ip) {
  auto it = std::find_if(s.entries.begin(), s.entries.end(),
                         [&](const CheckEntry& e) { return e.ip == ip; });
  return it == s.entries.end() ? nullptr : &*it;
}

std::string_view trim_end_white_space(std::string_view text) {
  // Cuts the tail but keeps leading blanks: " ab " gives " ab", as the end of the fully trimmed
  // view is measured from the start of text.
  std::string_view trimmed = trim_white_space(text);
  if (trimmed.empty()) return {};
  return text.substr(0, std::size_t(trimmed.data() - text.data()) + trimmed.size());
}

std::variant<std::uint32_t, std::string> probe_outcome(const os::ConnectResult& r,
                                                       std::chrono::nanoseconds elapsed) {
  switch (r.status) {
    case os::ConnectStatus::connected: {
      auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
      // Whole milliseconds with a floor of 1: a connection made in 0.4 ms counts as 1, not 0.
      return static_cast<std::uint32_t>(
          std::clamp<std::int64_t>(ms, 1, std::numeric_limits<std::uint32_t>::max()));
    }
    case os::ConnectStatus::timed_out:
      return std::string("timeout");
    case os::ConnectStatus::refused:
      return std::string("refused");
    case os::ConnectStatus::failed:
      break;
  }
  // Error 113 with "No route\n" reads "No route (os error 113)".
  return std::string(trim_end_white_space(r.message)) + " (os error " + std::to_string(r.error) +
         ")";
}

}  // namespace

void check_probe_thread(IpAddr address, std::uint16_t port, CheckHandle state, gui::Context gui,
                        std::string query, const CheckCalls& calls) {
  const std::optional<std::string> name = calls.reverse_lookup(address);
  update_check_state(state, query, gui, [&](CheckState& s) {
    if (CheckEntry* e = entry_for(s, address)) {
      if (name)
        e->ptr = ptr_state::Name{*name};
      else
        e->ptr = ptr_state::NoName{};
    }
  });

  const auto start = calls.now();
  const os::ConnectResult connected =
      calls.connect(SocketAddr{address, port, 0, 0}, calls.connect_timeout);
  const ProbeResult probe{port, probe_outcome(connected, calls.now() - start)};
  update_check_state(state, query, gui, [&](CheckState& s) {
    if (CheckEntry* e = entry_for(s, address)) e->probe = probe;
  });
}

}  // namespace tarnwick
