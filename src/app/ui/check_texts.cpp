/*
 * Words the results of an address check: the summary line, DNS errors, reverse names and
 * reachability. The functions keep no state and choose the wording from their argument alone, with
 * "…" for whatever has not finished yet.
 */
#include "app/ui/check_texts.h"

#include <cstddef>
#include <variant>

#include "base/ui_language.h"
#include "gui/palette.h"

namespace tarnwick {

std::string check_summary_text(const CheckState& state) {
  std::size_t v4 = 0;
  for (const CheckEntry& e : state.entries)
    if (e.ip.is_v4()) ++v4;
  // IPv6 is the remainder and not a count of its own, so the two numbers always add up to the
  // number of entries.
  const std::size_t v6 = state.entries.size() - v4;
  return std::to_string(v4) + " IPv4, " + std::to_string(v6) + " IPv6 · " +
         tr("DNS-Antwort in", "DNS answer in") + " " + std::to_string(state.dns_ms) + " ms";
}

std::string check_error_text(std::string_view code) {
  // Codes are compared exactly, including case. An unknown one gets the general sentence and stays
  // recognisable by the appended code: "SERVFAIL" gives "The name could not be resolved.
  // (SERVFAIL)".
  const char* sentence =
      code == "NXDOMAIN"
          ? tr("Diesen Namen gibt es nicht (NXDOMAIN).", "This name does not exist (NXDOMAIN).")
      : code == "NODATA" ? tr("Der Name existiert, hat aber keine IP-Adresse.",
                              "The name exists but has no IP address.")
      : code == "TIMEOUT"
          ? tr("Der DNS-Server antwortet nicht.", "The DNS server does not respond.")
          : tr("Der Name konnte nicht aufgelöst werden.", "The name could not be resolved.");
  return std::string(sentence) + "  (" + std::string(code) + ")";
}

std::string check_ptr_text(const PtrState& ptr) {
  if (const auto* name = std::get_if<ptr_state::Name>(&ptr)) return name->name;
  if (std::holds_alternative<ptr_state::NoName>(ptr))
    return tr("– kein Eintrag –", "– no record –");
  // Whatever is neither a name nor a missing record counts as still being asked.
  return "…";
}

ReachableText check_reachable_text(const std::optional<ProbeResult>& probe) {
  if (!probe) return {"…", palette::light_grey, 14};
  const std::string port = std::to_string(probe->port);
  // The type of the result tells the outcome: a number is the time of a successful probe in
  // milliseconds, a string the reason of a failed one.
  if (const auto* ms = std::get_if<std::uint32_t>(&probe->result))
    return {
        std::string(tr("ja, Port", "yes, port")) + " " + port + " · " + std::to_string(*ms) + " ms",
        palette::green, 13};
  // std::get throws when the variant holds another type, so this line relies on the number having
  // been ruled out above. "timeout" and "refused" are translated; any other reason is shown as
  // stored.
  const std::string& stored = std::get<std::string>(probe->result);
  const std::string reason = stored == "timeout"   ? tr("keine Antwort", "no answer")
                             : stored == "refused" ? tr("abgelehnt", "refused")
                                                   : stored;
  return {std::string(tr("nein, Port", "no, port")) + " " + port + ": " + reason, palette::red, 13};
}

}  // namespace tarnwick
