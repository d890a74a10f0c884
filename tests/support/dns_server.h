#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace tarnwick::test {

// True when the environment variable CI is set: there a test whose tool is missing fails.
bool in_ci();

// A dnsmasq process answering on a free port of 127.0.0.1 and ::1 with fixed records; it is
// ended with the object.
class DnsServer {
 public:
  // The dnsmasq program, or nothing when it is not installed.
  static std::optional<std::string> find_program();

  // Starts dnsmasq with these record options (no upstream servers, no hosts file) and waits
  // until it answers. Nothing when it cannot be started; `why` then says why.
  static std::unique_ptr<DnsServer> start(const std::vector<std::string>& options,
                                          std::string& why);

  ~DnsServer();
  DnsServer(const DnsServer&) = delete;
  DnsServer& operator=(const DnsServer&) = delete;

  std::uint16_t port() const { return port_; }
  // "127.0.0.1:port" and "[::1]:port", as TARNWICK_DNS_SERVER takes them.
  std::string v4_address() const;
  std::string v6_address() const;

 private:
  DnsServer(int pid, std::uint16_t port) : pid_(pid), port_(port) {}
  int pid_;
  std::uint16_t port_;
};

}  // namespace tarnwick::test

// At the start of a test (or its SetUp) that needs dnsmasq: without it the test is skipped,
// and fails when CI is set.
#define TARNWICK_NEED_DNSMASQ()                                                               \
  do {                                                                                        \
    if (!::tarnwick::test::DnsServer::find_program()) {                                       \
      if (::tarnwick::test::in_ci())                                                          \
        FAIL() << "dnsmasq is missing (Debian package dnsmasq-base; scripts/install-deps.sh " \
                  "installs it), and CI is set";                                              \
      GTEST_SKIP() << "dnsmasq is not installed (Debian package dnsmasq-base)";               \
    }                                                                                         \
  } while (false)
