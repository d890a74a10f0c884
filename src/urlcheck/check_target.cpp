/*
 * Splits typed text into scheme, host and port, and works out the name to ask in DNS or the
 * address when the host is an IP literal. The order of the cuts matters: scheme first, then path,
 * query and fragment, then the user part, and the port last.
 */
#include "urlcheck/check_target.h"

#include <algorithm>

#include "base/unicode.h"
#include "urlcheck/idna.h"

namespace tarnwick {

namespace {

// Digits with at most one leading '+', 0..65535; anything else gives no port.
std::optional<std::uint16_t> parse_port(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  std::uint32_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + std::uint32_t(c - '0');
    // Tested after each digit, so value never exceeds 655359 and cannot overflow, however long the
    // text is.
    if (value > 65535) return std::nullopt;
  }
  return std::uint16_t(value);
}

}  // namespace

std::optional<CheckTarget> parse_check_target(std::string_view input) {
  CheckTarget target;
  std::string_view rest = trim_white_space(input);

  // The scheme separator is searched before anything is cut, wherever it stands.
  if (std::size_t sep = rest.find("://"); sep != std::string_view::npos) {
    target.scheme = to_lower(rest.substr(0, sep));
    rest.remove_prefix(sep + 3);
  }

  rest = rest.substr(0, rest.find_first_of("/?#"));
  // The last '@' counts, and the path is already gone: "user:a@b@host/x@y" leaves "host".
  if (std::size_t at = rest.rfind('@'); at != std::string_view::npos) rest.remove_prefix(at + 1);

  std::string_view host_text;
  std::optional<std::string_view> port_text;
  if (rest.starts_with('[')) {
    std::size_t close = rest.find(']', 1);
    if (close == std::string_view::npos) return std::nullopt;
    host_text = rest.substr(1, close - 1);
    std::string_view after = rest.substr(close + 1);
    if (after.starts_with(':')) port_text = after.substr(1);
  } else if (std::count(rest.begin(), rest.end(), ':') == 1) {
    std::size_t colon = rest.find(':');
    host_text = rest.substr(0, colon);
    port_text = rest.substr(colon + 1);
  } else {
    host_text = rest;
  }

  // An unusable port does not reject the input: "host:99999" gives the host and no port.
  if (port_text) target.port = parse_port(*port_text);

  host_text = trim_white_space(host_text);
  while (host_text.ends_with('.')) host_text.remove_suffix(1);
  if (host_text.empty()) return std::nullopt;
  target.host = std::string(host_text);

  // An IP literal needs no IDNA conversion, and a set ip makes run_check skip the DNS queries.
  if (auto ip = parse_ip(host_text)) {
    target.ascii = to_string(*ip);
    target.ip = ip->to_canonical();
    return target;
  }

  auto ascii = idna_to_ascii(host_text);
  // The conversion lets spaces through; a DNS name cannot hold one.
  if (!ascii || ascii->empty() || ascii->find(' ') != std::string::npos) return std::nullopt;
  target.ascii = std::move(*ascii);
  return target;
}

}  // namespace tarnwick
