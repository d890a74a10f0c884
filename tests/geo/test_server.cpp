#include "test_server.h"

#include <gtest/gtest.h>

namespace tarnwick::testing {

namespace {

// Reads one request off the socket and writes the scripted bytes back, bypassing the
// library's HTTP framing.
class RawServer : public httplib::Server {
 public:
  RawServer(TestHttpServer& owner, std::string reply, RawHttpServer::After after)
      : owner_(owner), reply_(std::move(reply)), after_(after) {}

 private:
  bool process_and_close_socket(socket_t sock) override {
    char buf[4096];
    // This path returns before record(), so requests() does not show such a request.
    if (after_ == RawHttpServer::After::Reset) {
      // Unread bytes in the receive buffer make the close a reset.
      httplib::detail::read_socket(sock, buf, 1, 0);
      httplib::detail::close_socket(sock);
      return true;
    }
    std::string request;
    // Stays npos until the blank line after the headers is found, then holds the full request
    // size: headers, 4 bytes and the declared body.
    std::size_t need = std::string::npos;
    while (need == std::string::npos || request.size() < need) {
      auto n = httplib::detail::read_socket(sock, buf, sizeof buf, 0);
      if (n <= 0) break;
      request.append(buf, std::size_t(n));
      auto end = request.find("\r\n\r\n");
      if (need == std::string::npos && end != std::string::npos) {
        std::size_t length = 0;
        auto cl = request.find("Content-Length: ");
        // The name with its colon and space is 16 characters long. Comparing with end ignores a
        // match inside the body.
        if (cl != std::string::npos && cl < end) length = std::stoul(request.substr(cl + 16));
        need = end + 4 + length;
      }
    }
    SeenRequest seen;
    // Only the body is filled in; the other members stay empty for raw servers.
    if (need != std::string::npos) seen.body = request.substr(request.find("\r\n\r\n") + 4);
    owner_.record(std::move(seen));
    for (std::size_t sent = 0; sent < reply_.size();) {
      // A send may take only part of the bytes, so the loop continues from the count already sent.
      auto n = httplib::detail::send_socket(sock, reply_.data() + sent, reply_.size() - sent, 0);
      if (n <= 0) break;
      sent += std::size_t(n);
    }
    if (after_ == RawHttpServer::After::Hold) owner_.hold();
    httplib::detail::close_socket(sock);
    return true;
  }

  TestHttpServer& owner_;
  std::string reply_;
  RawHttpServer::After after_;
};

void wait_running(const httplib::Server& server) {
  while (!server.is_running()) std::this_thread::yield();
}

}  // namespace

TestHttpServer::TestHttpServer(Handler handler) {
  server_ = std::make_unique<httplib::Server>();
  auto respond = [this, handler](const httplib::Request& req, httplib::Response& res) {
    SeenRequest seen{req.method, req.target, {}, req.body};
    for (std::size_t i = 0; i < req.get_header_value_count("Content-Type"); ++i) {
      seen.content_types.push_back(req.get_header_value("Content-Type", i));
    }
    // Recorded before the handler runs, so a request shows up even while its handler is held.
    record(std::move(seen));
    handler(req, res);
  };
  server_->Post(".*", respond);
  server_->Get(".*", respond);
  start(*server_);
}

void TestHttpServer::start(httplib::Server& server) {
  // Binding before the thread starts makes the port known by the time the constructor returns.
  port_ = server.bind_to_any_port("127.0.0.1");
  EXPECT_GT(port_, 0);
  thread_ = std::thread([&server] { server.listen_after_bind(); });
  wait_running(server);
}

TestHttpServer::~TestHttpServer() {
  {
    // Set under the mutex, so a thread between its check and its wait in hold() cannot miss the
    // notification.
    std::lock_guard lock(mutex_);
    released_ = true;
  }
  released_cv_.notify_all();
  server_->stop();
  if (thread_.joinable()) thread_.join();
}

std::vector<SeenRequest> TestHttpServer::requests() const {
  std::lock_guard lock(mutex_);
  return seen_;
}

void TestHttpServer::record(SeenRequest seen) {
  std::lock_guard lock(mutex_);
  seen_.push_back(std::move(seen));
}

void TestHttpServer::hold() {
  std::unique_lock lock(mutex_);
  // The predicate lets a hold() that begins after the release return at once.
  released_cv_.wait(lock, [&] { return released_; });
}

// The tagged base constructor starts nothing, which leaves server_ free to be set here before
// start().
RawHttpServer::RawHttpServer(std::string reply, After after) : TestHttpServer(RawTag{}) {
  server_ = std::make_unique<RawServer>(*this, std::move(reply), after);
  start(*server_);
}

int closed_port() {
  httplib::Server server;
  int port = server.bind_to_any_port("127.0.0.1");
  std::thread t([&] { server.listen_after_bind(); });
  // stop() has to find the listen loop running, so that the loop ends and join() returns.
  wait_running(server);
  server.stop();
  t.join();
  return port;
}

}  // namespace tarnwick::testing
