#pragma once
#include <httplib.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tarnwick::testing {

// What a server saw of one request.
struct SeenRequest {
  std::string method;
  std::string target;  // path and query as sent
  std::vector<std::string> content_types;
  std::string body;
};

// A loopback HTTP server on 127.0.0.1 and a free port, for the geolocation client.
// `handler` answers every request; `hold()` inside it keeps the answer back until the
// server goes away.
class TestHttpServer {
 public:
  using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;
  explicit TestHttpServer(Handler handler);
  ~TestHttpServer();

  std::string base_url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  int port() const { return port_; }
  std::vector<SeenRequest> requests() const;
  void record(SeenRequest seen);
  void hold();

 protected:
  struct RawTag {};
  explicit TestHttpServer(RawTag) {}
  void start(httplib::Server& server);

  std::unique_ptr<httplib::Server> server_;

 private:
  std::thread thread_;
  int port_ = 0;
  mutable std::mutex mutex_;
  std::condition_variable released_cv_;
  bool released_ = false;
  std::vector<SeenRequest> seen_;
};

// A server that answers every request with exactly `reply` (any bytes, no HTTP framing
// added), then closes the connection or keeps it open without a further byte. With `Reset`
// it reads one byte of the request and closes, so that the system resets the connection.
class RawHttpServer : public TestHttpServer {
 public:
  enum class After { Close, Hold, Reset };
  explicit RawHttpServer(std::string reply, After after = After::Close);
};

// A loopback port on which nothing listens.
int closed_port();

}  // namespace tarnwick::testing
