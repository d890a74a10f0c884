#pragma once
#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tarnwick {

struct HttpHeader {
  std::string name;
  std::string value;  // the bytes after the colon, as sent, without the line end
};

// A response whose status line and headers arrived. Reading the body may still have failed.
struct HttpResponse {
  long status = 0;
  std::vector<HttpHeader> headers;  // of the final response, in the order sent
  std::string body;                 // read only for status 200
  std::optional<std::string> body_error;
};

// One POST with its own client and connection: the one header "Content-Type", the body of
// known length, an overall time-out over the whole exchange, error statuses as responses.
// The body of a 200 response is read up to `body_limit` bytes and must be UTF-8.
// `on_headers` sees the status and headers of the final response as soon as they are in,
// before any of the body is read. Returns the client's error text when no response arrived.
using HttpHeadersFn = std::function<void(const HttpResponse&)>;
std::variant<HttpResponse, std::string> http_post(const std::string& url,
                                                  std::string_view content_type,
                                                  std::string_view body,
                                                  std::chrono::milliseconds timeout,
                                                  std::size_t body_limit,
                                                  const HttpHeadersFn& on_headers = {});

// The client's text for a libcurl result code. `detail` is libcurl's own description,
// `connected` whether the request had reached a server, `os_error` the system's error
// number behind a failed send or receive (0 when the fault lay in what was received).
std::string http_error_text(int curl_code, std::string_view detail, bool connected, int os_error,
                            std::size_t body_limit);

}  // namespace tarnwick
