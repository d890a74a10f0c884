/*
 * Runs a private dnsmasq process for tests that need a DNS server with known records. Starting it
 * finds the program, picks a free loopback port, spawns the process and sends it queries until one
 * is answered. If the process ends early, another port is tried; other failures give up at once
 * with a reason. The returned object owns the child process, and destroying it stops the child and
 * waits for its end.
 */
#include "support/dns_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <thread>

extern char** environ;

namespace tarnwick::test {

namespace {

// A port of 127.0.0.1 that was free a moment ago.
std::optional<std::uint16_t> free_port() {
  int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
  if (fd < 0) return std::nullopt;
  // The port stays 0, so bind picks a free one and getsockname reports which.
  sockaddr_in sin{};
  sin.sin_family = AF_INET;
  sin.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof sin;
  std::optional<std::uint16_t> port;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&sin), sizeof sin) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&sin), &len) == 0)
    port = ntohs(sin.sin_port);
  ::close(fd);
  return port;
}

// True once something answers a DNS query on 127.0.0.1:port within `wait`.
bool answers(std::uint16_t port, std::chrono::milliseconds wait) {
  int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
  if (fd < 0) return false;
  sockaddr_in sin{};
  sin.sin_family = AF_INET;
  sin.sin_port = htons(port);
  sin.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Query id 0x7a01, recursion desired, one question: the root, type NS, class IN.
  const unsigned char query[] = {0x7a, 0x01, 0x01, 0x00, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 1};
  bool ok = false;
  // Connecting a UDP socket sends nothing, but it lets the kernel report a closed port as an error
  // on this socket, so the wait ends early.
  if (::connect(fd, reinterpret_cast<sockaddr*>(&sin), sizeof sin) == 0 &&
      ::send(fd, query, sizeof query, 0) == ssize_t(sizeof query)) {
    pollfd pfd{fd, POLLIN, 0};
    unsigned char reply[512];
    // poll also returns 1 for a socket error; recv then gives -1 and the result stays false. A DNS
    // header is 12 bytes, so anything shorter is no answer.
    ok = ::poll(&pfd, 1, int(wait.count())) == 1 && ::recv(fd, reply, sizeof reply, 0) >= 12;
  }
  ::close(fd);
  return ok;
}

}  // namespace

// Only the presence of the variable counts, so even CI=false or an empty value gives true.
bool in_ci() {
  return std::getenv("CI") != nullptr;
}

std::optional<std::string> DnsServer::find_program() {
  // These folders are searched before those of PATH, which often lacks the sbin folders for
  // ordinary users.
  std::vector<std::filesystem::path> places = {"/usr/sbin", "/sbin", "/usr/local/sbin"};
  if (const char* path = std::getenv("PATH")) {
    std::string_view rest(path);
    while (!rest.empty()) {
      auto colon = rest.find(':');
      places.emplace_back(rest.substr(0, colon));
      // With "/a:/b" the first pass adds "/a" and leaves "/b"; the second finds no colon, adds
      // "/b" and leaves nothing, which ends the loop.
      rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    }
  }
  for (const auto& place : places) {
    auto candidate = place / "dnsmasq";
    if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
  }
  return std::nullopt;
}

std::unique_ptr<DnsServer> DnsServer::start(const std::vector<std::string>& options,
                                            std::string& why) {
  auto program = find_program();
  if (!program) {
    why = "dnsmasq is not installed (Debian package dnsmasq-base)";
    return nullptr;
  }
  // A port taken between our check and dnsmasq's bind makes dnsmasq end; try another one.
  for (int attempt = 0; attempt < 5; ++attempt) {
    auto port = free_port();
    if (!port) {
      why = "no free loopback port";
      return nullptr;
    }
    std::vector<std::string> args = {*program,
                                     "--keep-in-foreground",
                                     "--no-resolv",
                                     "--no-hosts",
                                     "--conf-file=/dev/null",
                                     "--pid-file=",
                                     "--bind-interfaces",
                                     "--listen-address=127.0.0.1",
                                     "--listen-address=::1",
                                     "--port=" + std::to_string(*port)};
    args.insert(args.end(), options.begin(), options.end());
    std::vector<char*> argv;
    // argv points into the strings of args, so args must not change from here until the spawn.
    // posix_spawn needs the null pointer at the end.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns the error number itself, so the text comes from rc and not from errno.
    if (rc != 0) {
      why = "cannot start " + *program + ": " + std::strerror(rc);
      return nullptr;
    }
    // From here on the object owns the child: leaving by any return that does not hand it over
    // ends the process through the destructor.
    std::unique_ptr<DnsServer> server(new DnsServer(pid, *port));
    // Until the server listens, queries bounce at once; ask again a little later.
    auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < give_up) {
      if (answers(*port, std::chrono::milliseconds(200))) return server;
      int status;
      if (::waitpid(pid, &status, WNOHANG) == pid) {
        // waitpid has already reaped the child, so its id may be reused. Clearing it keeps the
        // destructor from signalling another process, and tells the check after the loop that this
        // was an early end.
        server->pid_ = -1;
        why = "dnsmasq ended at start";
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // The child still runs but stayed silent for the whole 10 seconds; another port is not tried.
    if (server->pid_ > 0) {
      why = "dnsmasq does not answer";
      return nullptr;
    }
  }
  // Reached when all five attempts ended early; why still holds the message of the last one.
  return nullptr;
}

DnsServer::~DnsServer() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  // Waiting after the signal leaves no zombie behind, and the port is free again once the
  // destructor returns.
  int status;
  ::waitpid(pid_, &status, 0);
}

std::string DnsServer::v4_address() const {
  return "127.0.0.1:" + std::to_string(port_);
}
std::string DnsServer::v6_address() const {
  return "[::1]:" + std::to_string(port_);
}

}  // namespace tarnwick::test
