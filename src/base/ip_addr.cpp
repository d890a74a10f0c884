/*
 * Converts IP addresses between text and bytes and hashes them. parse_ip() picks the IPv4 or IPv6
 * parser by the presence of a colon, and the IPv6 parser hands a dotted tail back to parse_ipv4().
 * to_string() goes the other way and writes IPv6 from eight 16-bit groups, shortening the longest
 * zero run. The functions share no state, and a parser answers malformed text with an empty
 * optional.
 */
#include "base/ip_addr.h"

#include <cstring>

namespace tarnwick {

bool IpAddr::is_v4_mapped() const {
  if (!is_v6()) return false;
  for (int i = 0; i < 10; ++i)
    if (bytes[i] != 0) return false;
  return bytes[10] == 0xff && bytes[11] == 0xff;
}

IpAddr IpAddr::to_canonical() const {
  if (!is_v4_mapped()) return *this;
  return v4(bytes[12], bytes[13], bytes[14], bytes[15]);
}

namespace {

void append_dotted(std::string& out, const std::uint8_t* octets) {
  for (int i = 0; i < 4; ++i) {
    if (i) out.push_back('.');
    out += std::to_string(octets[i]);
  }
}

void append_hex_group(std::string& out, unsigned group) {
  static constexpr char digits[] = "0123456789abcdef";
  bool started = false;
  for (int shift = 12; shift >= 0; shift -= 4) {
    unsigned d = (group >> shift) & 0xf;
    // Leading zeros are dropped, but the last digit is written even when it is zero: 0x0db8 gives
    // db8 and 0 gives 0.
    if (d || started || shift == 0) {
      out.push_back(digits[d]);
      started = true;
    }
  }
}

std::string ipv6_text(const std::array<std::uint8_t, 16>& b) {
  unsigned groups[8];
  for (int i = 0; i < 8; ++i) groups[i] = (b[2 * i] << 8) | b[2 * i + 1];

  std::string out;
  // RFC 5952 4.5: the IPv4-mapped form keeps its dotted tail.
  IpAddr ip = IpAddr::v6(b);
  if (ip.is_v4_mapped()) {
    out = "::ffff:";
    append_dotted(out, &b[12]);
    return out;
  }

  // Longest run of two or more zero groups; the first one on a tie.
  int best_start = -1, best_len = 0;
  for (int i = 0; i < 8;) {
    if (groups[i] != 0) {
      ++i;
      continue;
    }
    int j = i;
    while (j < 8 && groups[j] == 0) ++j;
    // The strict comparison keeps the first run on a tie: 1:2:0:0:3:0:0:4 has two runs of length 2
    // and becomes 1:2::3:0:0:4.
    if (j - i > best_len) {
      best_start = i;
      best_len = j - i;
    }
    i = j;
  }
  // A single zero group stays written as 0; i never equals -1 below, so no :: appears.
  if (best_len < 2) best_start = -1;

  for (int i = 0; i < 8; ++i) {
    if (i == best_start) {
      out += "::";
      i += best_len - 1;
      continue;
    }
    // After :: the text already ends in a colon, so the next group gets no second one.
    if (!out.empty() && out.back() != ':') out.push_back(':');
    append_hex_group(out, groups[i]);
  }
  return out;
}

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string to_string(const IpAddr& ip) {
  if (ip.is_v4()) {
    std::string out;
    append_dotted(out, ip.bytes.data());
    return out;
  }
  return ipv6_text(ip.bytes);
}

std::optional<IpAddr> parse_ipv4(std::string_view text) {
  std::array<std::uint8_t, 4> octets{};
  std::size_t pos = 0;
  for (int part = 0; part < 4; ++part) {
    if (part) {
      if (pos >= text.size() || text[pos] != '.') return std::nullopt;
      ++pos;
    }
    std::size_t start = pos;
    unsigned value = 0;
    // Stopping after three digits keeps value at 999 or less. A fourth digit then fails as a
    // missing dot, or as text left over at the end.
    while (pos < text.size() && is_digit(text[pos]) && pos - start < 3) {
      value = value * 10 + unsigned(text[pos] - '0');
      ++pos;
    }
    std::size_t len = pos - start;
    if (len == 0 || value > 255) return std::nullopt;
    if (len > 1 && text[start] == '0') return std::nullopt;
    octets[part] = std::uint8_t(value);
  }
  if (pos != text.size()) return std::nullopt;
  return IpAddr::v4(octets);
}

std::optional<IpAddr> parse_ipv6(std::string_view text) {
  // Split at "::" (at most once), then parse each side as groups separated by ':'.
  std::array<std::uint8_t, 16> out{};
  auto parse_side = [](std::string_view side, bool allow_v4_tail, std::uint16_t* groups,
                       int& count) -> bool {
    count = 0;
    // An empty side is fine next to a gap, as in ::1 or 1::. Without a gap the check for 8 groups
    // rejects it.
    if (side.empty()) return true;
    std::size_t pos = 0;
    while (true) {
      std::size_t end = side.find(':', pos);
      std::string_view piece =
          side.substr(pos, end == std::string_view::npos ? side.npos : end - pos);
      bool last = end == std::string_view::npos;
      if (last && allow_v4_tail && piece.find('.') != std::string_view::npos) {
        auto v4 = parse_ipv4(piece);
        // The dotted tail fills two groups, so at most six may stand before it.
        if (!v4 || count > 6) return false;
        groups[count++] = std::uint16_t((v4->bytes[0] << 8) | v4->bytes[1]);
        groups[count++] = std::uint16_t((v4->bytes[2] << 8) | v4->bytes[3]);
        return true;
      }
      if (piece.empty() || piece.size() > 4 || count >= 8) return false;
      unsigned value = 0;
      for (char c : piece) {
        int h = hex_value(c);
        if (h < 0) return false;
        value = value * 16 + unsigned(h);
      }
      groups[count++] = std::uint16_t(value);
      if (last) return true;
      pos = end + 1;
    }
  };

  std::uint16_t head[8], tail[8];
  int head_n = 0, tail_n = 0;
  std::size_t gap = text.find("::");
  if (gap == std::string_view::npos) {
    if (!parse_side(text, true, head, head_n) || head_n != 8) return std::nullopt;
  } else {
    // Searching from gap + 1 also finds the overlapping pair in ::: and rejects it.
    if (text.find("::", gap + 1) != std::string_view::npos) return std::nullopt;
    std::string_view left = text.substr(0, gap), right = text.substr(gap + 2);
    // A dotted part may only end the whole address, so it is not allowed left of the gap.
    if (!parse_side(left, false, head, head_n)) return std::nullopt;
    if (!parse_side(right, true, tail, tail_n)) return std::nullopt;
    // The gap has to stand for at least one group.
    if (head_n + tail_n > 7) return std::nullopt;
  }
  for (int i = 0; i < head_n; ++i) {
    out[2 * i] = std::uint8_t(head[i] >> 8);
    out[2 * i + 1] = std::uint8_t(head[i]);
  }
  for (int i = 0; i < tail_n; ++i) {
    int g = 8 - tail_n + i;
    out[2 * g] = std::uint8_t(tail[i] >> 8);
    out[2 * g + 1] = std::uint8_t(tail[i]);
  }
  return IpAddr::v6(out);
}

std::optional<IpAddr> parse_ip(std::string_view text) {
  if (text.find(':') != std::string_view::npos) return parse_ipv6(text);
  return parse_ipv4(text);
}

std::size_t hash_value(const IpAddr& ip) noexcept {
  std::uint64_t lo, hi;
  std::memcpy(&lo, ip.bytes.data(), 8);
  std::memcpy(&hi, ip.bytes.data() + 8, 8);
  std::size_t h = std::hash<std::uint64_t>{}(lo * 0x9e3779b97f4a7c15ULL);
  h = hash_combine(h, std::hash<std::uint64_t>{}(hi));
  // The family keeps an IPv4 address apart from an IPv6 address with the same 16 bytes.
  return hash_combine(h, std::size_t(ip.family));
}

std::size_t hash_value(const SocketAddr& addr) noexcept {
  std::size_t h = hash_value(addr.ip);
  h = hash_combine(h, addr.port);
  return hash_combine(h, (std::size_t(addr.flowinfo) << 32) | addr.scope_id);
}

}  // namespace tarnwick
