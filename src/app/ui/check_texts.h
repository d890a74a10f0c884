#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "gui/geometry.h"
#include "lookup/lookup_cache.h"
#include "urlcheck/check_state.h"

namespace tarnwick {

// The texts of an address check's report, in the UI language.

// "2 IPv4, 1 IPv6 · DNS answer in 12 ms".
std::string check_summary_text(const CheckState& state);

// The sentence for a DNS error code with the code after two blanks:
// "This name does not exist (NXDOMAIN).  (NXDOMAIN)".
std::string check_error_text(std::string_view code);

// The reverse name of an entry: "…" while it is asked, "– no record –", or the name.
std::string check_ptr_text(const PtrState& ptr);

// The reachability of an entry and its colour: "…" until the probe ends, then
// "yes, port 443 · 5 ms" or "no, port 443: refused".
struct ReachableText {
  std::string text;
  gui::Color color;
  float size = 14;
};
ReachableText check_reachable_text(const std::optional<ProbeResult>& probe);

}  // namespace tarnwick
