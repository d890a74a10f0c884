/*
 * Turns a table's state number into the enum and the enum into text; the names must stay in enum
 * order.
 */
#include "monitor/tcp_state.h"

namespace tarnwick {

TcpState tcp_state_from_number(std::uint32_t number) noexcept {
  // Number 5 becomes TcpState(4), Established, while 0 and 13 become Unknown.
  if (number >= 1 && number <= 12) return TcpState(number - 1);
  return TcpState::Unknown;
}

const char* tcp_state_name(TcpState state) noexcept {
  static constexpr const char* names[] = {
      "CLOSED",     "LISTEN",  "SYN_SENT", "SYN_RCVD",  "ESTABLISHED", "FIN_WAIT_1", "FIN_WAIT_2",
      "CLOSE_WAIT", "CLOSING", "LAST_ACK", "TIME_WAIT", "DELETE_TCB",  "?",
  };
  auto i = static_cast<std::uint8_t>(state);
  return i < 13 ? names[i] : "?";
}

}  // namespace tarnwick
