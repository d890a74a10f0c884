#include "app/ui/row_texts.h"

#include <algorithm>
#include <variant>

#include "app/display_texts.h"
#include "base/ui_language.h"
#include "gui/palette.h"

namespace tarnwick {

gui::Color connection_text_color(const Connection& conn) {
  return conn.is_open() ? palette::dark_text : palette::grey_text;
}

CellText connection_name_text(const HostNames& names, gui::Color main) {
  if (!names.dns.empty()) {
    std::string text = names.dns.front();
    if (names.dns.size() > 1) text += "  +" + std::to_string(names.dns.size() - 1);
    return {text, main};
  }
  if (const auto* name = std::get_if<ptr_state::Name>(&names.ptr)) return {name->name, main};
  if (std::holds_alternative<ptr_state::Pending>(names.ptr)) return {"…", palette::light_grey};
  return {tr("(kein Name)", "(no name)"), palette::light_grey};
}

std::string group_counts_text(std::size_t open, std::size_t total, bool alive) {
  std::string text = std::to_string(open) + " " + tr("aktiv", "active") + " · " +
                     std::to_string(total) + " " +
                     (total == 1 ? tr("Ziel", "destination") : tr("Ziele", "destinations"));
  if (!alive) text += std::string(" · ") + tr("Programm beendet", "program exited");
  return text;
}

CellText location_text(const GeoState& geo, gui::Color main) {
  if (const auto* found = std::get_if<geo_state::Found>(&geo))
    return {place_text(found->info), main};
  if (std::holds_alternative<geo_state::Local>(geo))
    return {tr("Lokales Netz", "Local network"), palette::grey_text};
  if (std::holds_alternative<geo_state::Failed>(geo))
    return {tr("unbekannt", "unknown"), palette::light_grey};
  if (std::holds_alternative<geo_state::Off>(geo)) return {"–", palette::light_grey};
  return {"…", palette::light_grey};
}

std::string provider_text(const GeoState& geo) {
  const auto* found = std::get_if<geo_state::Found>(&geo);
  if (!found) return {};
  return found->info.org.empty() ? found->info.isp : found->info.org;
}

CellText last_seen_text(const Connection& conn, TimePoint now) {
  if (!conn.is_open()) return {ago_text(conn.last_seen, now), palette::grey_text};
  const bool established =
      std::any_of(conn.sockets.begin(), conn.sockets.end(),
                  [](const ConnSocket& s) { return s.state == TcpState::Established; });
  if (established) {
    std::string text = tr("aktiv", "active");
    if (conn.sockets.size() != 1) text += " ×" + std::to_string(conn.sockets.size());
    return {text, palette::green};
  }
  switch (conn.sockets.front().state) {
    case TcpState::SynSent:
    case TcpState::SynRcvd:
      return {tr("wird aufgebaut", "connecting"), palette::green};
    case TcpState::FinWait1:
    case TcpState::FinWait2:
    case TcpState::CloseWait:
    case TcpState::Closing:
    case TcpState::LastAck:
      return {tr("wird geschlossen", "closing"), palette::green};
    case TcpState::Closed:
    case TcpState::Listen:
    case TcpState::TimeWait:
    case TcpState::DeleteTcb:
      return {tcp_state_name(conn.sockets.front().state), palette::green};
    default:
      return {"?", palette::green};
  }
}

std::optional<std::string> menu_name(const HostNames& names) {
  if (!names.dns.empty()) return names.dns.front();
  if (const auto* name = std::get_if<ptr_state::Name>(&names.ptr)) return name->name;
  return std::nullopt;
}

std::string double_click_target(const HostNames& names, const IpAddr& ip) {
  return names.dns.empty() ? to_string(ip) : names.dns.front();
}

}  // namespace tarnwick
