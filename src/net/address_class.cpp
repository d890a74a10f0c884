/*
 * Classifies an address by comparing its leading bytes with fixed ranges, and names a port by a
 * plain table. The two functions are independent, keep no state and allocate nothing, so they can
 * be called from any thread.
 */
#include "net/address_class.h"

namespace tarnwick {

bool is_local_ip(const IpAddr& ip) noexcept {
  const auto& b = ip.bytes;
  if (ip.is_v4()) {
    const unsigned a = b[0], o2 = b[1];
    if (a == 10 || a == 127) return true;
    if (a == 172 && o2 >= 16 && o2 <= 31) return true;
    if (a == 192 && o2 == 168) return true;
    // Link-local addresses, which a host gives itself when it gets none assigned.
    if (a == 169 && o2 == 254) return true;
    if (a == 0 && o2 == 0 && b[2] == 0 && b[3] == 0) return true;
    if (a == 255 && o2 == 255 && b[2] == 255 && b[3] == 255) return true;
    // The multicast range.
    if (a >= 224 && a <= 239) return true;
    return a == 100 && o2 >= 64 && o2 <= 127;
  }
  bool zero_head = true;
  for (int i = 0; i < 15; ++i) zero_head = zero_head && b[i] == 0;
  // With 15 zero bytes in front, a last byte of 0 is the unspecified address and 1 is loopback.
  if (zero_head && b[15] <= 1) return true;
  // An IPv4-mapped address is judged as IPv6 too: its first group is 0, so it counts as public.
  const unsigned g1 = (unsigned(b[0]) << 8) | b[1];
  // Link-local, multicast and unique local, in that order. The masks keep just the prefix bits:
  // 0xFEBF & 0xFFC0 is 0xFE80, and 0xFD12 & 0xFE00 is 0xFC00.
  return (g1 & 0xFFC0) == 0xFE80 || g1 >= 0xFF00 || (g1 & 0xFE00) == 0xFC00;
}

// Judges by the number alone, so the name is the port's usual service and no proof of the protocol
// spoken.
const char* service_name(std::uint16_t port) noexcept {
  switch (port) {
    case 20:
    case 21:
      return "FTP";
    case 22:
      return "SSH";
    case 23:
      return "Telnet";
    case 25:
    case 465:
    case 587:
      return "SMTP";
    case 53:
      return "DNS";
    case 80:
      return "HTTP";
    case 110:
      return "POP3";
    case 123:
      return "NTP";
    case 135:
      return "RPC";
    case 139:
    case 445:
      return "SMB";
    case 143:
      return "IMAP";
    case 389:
      return "LDAP";
    case 443:
      return "HTTPS";
    case 636:
      return "LDAPS";
    case 853:
      return "DNS over TLS";
    case 993:
      return "IMAPS";
    case 995:
      return "POP3S";
    case 1433:
      return "SQL Server";
    case 1883:
      return "MQTT";
    case 3306:
      return "MySQL";
    case 3389:
      return "RDP";
    case 3478:
      return "STUN/TURN";
    case 4070:
      return "Spotify";
    case 5222:
      return "XMPP";
    case 5223:
      return "Apple Push";
    case 5228:
      return "Google Push";
    case 5432:
      return "PostgreSQL";
    case 5938:
      return "TeamViewer";
    case 7680:
      return "Delivery Optimization";
    case 8080:
      return "HTTP (alt)";
    case 8443:
      return "HTTPS (alt)";
    case 8883:
      return "MQTT/TLS";
    default:
      return nullptr;
  }
}

}  // namespace tarnwick
