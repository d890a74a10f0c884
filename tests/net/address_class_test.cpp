/*
 * Pins down which addresses is_local_ip counts as local and which ports service_name can name.
 * Both tests walk a table of inputs and expected answers, and the port test then scans the whole
 * port range for names the table does not list.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/ip_addr.h"
#include "net/address_class.h"

namespace tarnwick {
namespace {

TEST(AddressClass, LocalAndPublicRanges) {
  struct Case {
    const char* ip;
    bool local;
  } cases[] = {
      {"10.0.0.0", true},
      {"10.255.255.255", true},
      {"9.255.255.255", false},
      {"11.0.0.0", false},
      {"127.0.0.1", true},
      {"127.255.255.255", true},
      {"172.15.255.255", false},
      {"172.16.0.0", true},
      {"172.31.255.255", true},
      {"172.32.0.0", false},
      {"192.168.0.0", true},
      {"192.168.255.255", true},
      {"192.167.255.255", false},
      {"192.169.0.0", false},
      {"169.254.0.1", true},
      {"169.253.255.255", false},
      {"169.255.0.0", false},
      {"0.0.0.0", true},
      {"0.0.0.1", false},
      {"0.1.2.3", false},
      {"255.255.255.255", true},
      {"255.255.255.254", false},
      {"224.0.0.0", true},
      {"239.255.255.255", true},
      {"223.255.255.255", false},
      {"240.0.0.0", false},
      {"240.0.0.1", false},
      {"100.63.255.255", false},
      {"100.64.0.0", true},
      {"100.127.255.255", true},
      {"100.128.0.0", false},
      {"198.18.0.1", false},
      {"8.8.8.8", false},
      {"::", true},
      {"::1", true},
      {"::2", false},
      {"::100", false},
      {"1::1", false},
      {"fe80::1", true},
      {"febf::1", true},
      {"fec0::1", false},
      {"fe7f::1", false},
      {"fc00::1", true},
      {"fdff::1", true},
      {"fbff::1", false},
      {"fe00::1", false},
      {"ff00::", true},
      {"ff02::1", true},
      {"ffff::1", true},
      {"2001:db8::1", false},
      {"::ffff:192.168.1.1", false},
      {"::ffff:127.0.0.1", false},
      {"::ffff:0.0.0.0", false},
  };
  for (const auto& c : cases) {
    auto ip = parse_ip(c.ip);
    // Stops the test on a literal that does not parse, because the next line dereferences the
    // result.
    ASSERT_TRUE(ip) << c.ip;
    EXPECT_EQ(is_local_ip(*ip), c.local) << c.ip;
  }
}

TEST(AddressClass, ServiceNames) {
  struct Case {
    int port;
    const char* name;  // nullptr: no name
  } cases[] = {
      {20, "FTP"},           {21, "FTP"},           {22, "SSH"},
      {23, "Telnet"},        {25, "SMTP"},          {53, "DNS"},
      {80, "HTTP"},          {110, "POP3"},         {123, "NTP"},
      {135, "RPC"},          {139, "SMB"},          {143, "IMAP"},
      {389, "LDAP"},         {443, "HTTPS"},        {445, "SMB"},
      {465, "SMTP"},         {587, "SMTP"},         {636, "LDAPS"},
      {853, "DNS over TLS"}, {993, "IMAPS"},        {995, "POP3S"},
      {1433, "SQL Server"},  {1883, "MQTT"},        {3306, "MySQL"},
      {3389, "RDP"},         {3478, "STUN/TURN"},   {4070, "Spotify"},
      {5222, "XMPP"},        {5223, "Apple Push"},  {5228, "Google Push"},
      {5432, "PostgreSQL"},  {5938, "TeamViewer"},  {7680, "Delivery Optimization"},
      {8080, "HTTP (alt)"},  {8443, "HTTPS (alt)"}, {8883, "MQTT/TLS"},
      {0, nullptr},          {19, nullptr},         {24, nullptr},
      {444, nullptr},        {8081, nullptr},       {65535, nullptr},
  };
  int named = 0;
  for (const auto& c : cases) {
    const char* got = service_name(std::uint16_t(c.port));
    if (c.name) {
      ASSERT_NE(got, nullptr) << c.port;
      EXPECT_STREQ(got, c.name) << c.port;
    } else {
      EXPECT_EQ(got, nullptr) << c.port;
    }
  }
  // The counter is an int because a 16-bit one would wrap from 65535 to 0 and the loop would not
  // end.
  for (int port = 0; port <= 65535; ++port) named += service_name(std::uint16_t(port)) != nullptr;
  // The table has 36 named ports, so an equal total proves that no other port has a name. Adding a
  // service means extending the table and raising this number.
  EXPECT_EQ(named, 36);
}

}  // namespace
}  // namespace tarnwick
