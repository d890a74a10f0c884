#pragma once
#include <cstdint>

namespace tarnwick {

// The Windows TCP state number (1..12) minus one; `Unknown` for any other number.
enum class TcpState : std::uint8_t {
  Closed = 0,
  Listen = 1,
  SynSent = 2,
  SynRcvd = 3,
  Established = 4,
  FinWait1 = 5,
  FinWait2 = 6,
  CloseWait = 7,
  Closing = 8,
  LastAck = 9,
  TimeWait = 10,
  DeleteTcb = 11,
  Unknown = 12,
};

// The state of a table row's state number.
TcpState tcp_state_from_number(std::uint32_t number) noexcept;
// "CLOSED", "LISTEN", ... "DELETE_TCB"; "?" for `Unknown`.
const char* tcp_state_name(TcpState state) noexcept;

}  // namespace tarnwick
