/*
 * Parses the kernel's TCP socket table into rows and translates its state numbers to the Windows
 * ones. Each line is walked once from left to right by a cursor, whose steps must follow the
 * column order. A step that fails only clears a flag, and the flag is looked at once, at the end
 * of the line, so a bad line costs its own row and no other.
 */
#include "os/linux/proc_net_tcp.h"

#include <cstring>

namespace tarnwick::os::procfs {

namespace {

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// A line cursor; every parse step fails once the line is malformed.
struct Cursor {
  const char* p;
  const char* end;
  bool ok = true;

  void skip_spaces() {
    while (p < end && *p == ' ') ++p;
  }
  void skip_token() {
    skip_spaces();
    // Running out of line counts as a failure, so a line with too few columns is dropped.
    if (p == end) ok = false;
    while (p < end && *p != ' ') ++p;
  }
  void expect(char c) {
    if (p < end && *p == c)
      ++p;
    else
      ok = false;
  }
  // Reads exactly `digits` digits without skipping blanks first; a shorter number fails.
  std::uint64_t hex(int digits) {
    std::uint64_t v = 0;
    for (int i = 0; i < digits; ++i, ++p) {
      int d = p < end ? hex_digit(*p) : -1;
      if (d < 0) {
        ok = false;
        return 0;
      }
      v = (v << 4) | unsigned(d);
    }
    return v;
  }
  std::uint64_t decimal() {
    skip_spaces();
    std::uint64_t v = 0;
    const char* start = p;
    for (; p < end && *p >= '0' && *p <= '9'; ++p) v = v * 10 + unsigned(*p - '0');
    // At least one digit is required, so a missing inode is not taken for the valid value 0.
    if (p == start) ok = false;
    return v;
  }
  // An address as the kernel prints it: each 32-bit word of the address in host byte order.
  void address(int bytes, std::uint8_t* out) {
    for (int w = 0; w < bytes / 4; ++w) {
      auto word = std::uint32_t(hex(8));
      std::memcpy(out + 4 * w, &word, 4);
    }
  }
  void endpoint(int bytes, std::uint8_t* addr, std::uint16_t& port) {
    skip_spaces();
    address(bytes, addr);
    expect(':');
    // The port is printed as a plain number, so it needs no byte swap: "0050" is 80.
    port = std::uint16_t(hex(4));
  }
};

}  // namespace

void parse_proc_net_tcp(std::string_view text, int addr_bytes, std::vector<KernelTcpRow>& rows) {
  // Clearing keeps the vector's capacity, so a caller that reuses it saves allocations.
  rows.clear();
  const char* p = text.data();
  const char* end = p + text.size();
  bool heading = true;
  while (p < end) {
    const char* eol = static_cast<const char*>(std::memchr(p, '\n', std::size_t(end - p)));
    // The last line may lack its newline.
    if (!eol) eol = end;
    if (heading) {
      heading = false;
    } else {
      Cursor c{p, eol};
      KernelTcpRow row;
      c.skip_token();  // "sl:"
      c.endpoint(addr_bytes, row.local_addr, row.local_port);
      c.endpoint(addr_bytes, row.remote_addr, row.remote_port);
      c.skip_spaces();
      row.state = std::uint8_t(c.hex(2));
      for (int i = 0; i < 5; ++i) c.skip_token();  // queues, timer, retransmits, uid, timeout
      row.inode = c.decimal();
      // `ok` is never set back to true within a line, so this one test covers every step above.
      if (c.ok) rows.push_back(row);
    }
    p = eol + 1;
  }
}

// The two numberings differ in order, so a table is needed; kernel states 3 and 12 both become 4,
// which means the mapping cannot be reversed.
std::uint32_t windows_tcp_state(std::uint8_t kernel_state) {
  switch (kernel_state) {
    case 1:
      return 5;  // ESTABLISHED
    case 2:
      return 3;  // SYN_SENT
    case 3:
      return 4;  // SYN_RECV
    case 4:
      return 6;  // FIN_WAIT1
    case 5:
      return 7;  // FIN_WAIT2
    case 6:
      return 11;  // TIME_WAIT
    case 7:
      return 1;  // CLOSE
    case 8:
      return 8;  // CLOSE_WAIT
    case 9:
      return 10;  // LAST_ACK
    case 10:
      return 2;  // LISTEN
    case 11:
      return 9;  // CLOSING
    case 12:
      return 4;  // NEW_SYN_RECV
    default:
      return 0;
  }
}

}  // namespace tarnwick::os::procfs
