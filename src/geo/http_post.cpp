/*
 * Sends one HTTP POST through libcurl and turns what happens into a response or an error text.
 * `http_post` sets up the handle; during the transfer libcurl calls `on_header` and `on_body`,
 * which both write into one `Exchange` on the stack of `http_post`. Either callback can end the
 * transfer by returning 0, so the flags in `Exchange` are needed to tell a deliberate stop from a
 * real fault. A fault before the headers are complete replaces the whole result; a later one
 * becomes `body_error` beside the status and headers.
 */
#include "geo/http_post.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>
#include <system_error>

#include "base/utf.h"

namespace tarnwick {

namespace {

struct Exchange {
  std::size_t body_limit = 0;
  const HttpHeadersFn* on_headers = nullptr;
  HttpResponse response;
  bool headers_done = false;
  bool stopped_for_status = false;  // a status other than 200: its body is not read
  bool over_limit = false;
};

long status_of(std::string_view line) {
  // "HTTP/1.1 200 OK"
  auto space = line.find(' ');
  // Three characters must follow the space: "HTTP/2 200" has its space at 6 and needs a size of at
  // least 10. The 0 for a malformed line is handled like any other status that is not 200.
  if (space == std::string_view::npos || line.size() < space + 4) return 0;
  long code = 0;
  for (std::size_t i = space + 1; i < space + 4; ++i) {
    if (line[i] < '0' || line[i] > '9') return 0;
    code = code * 10 + (line[i] - '0');
  }
  return code;
}

std::size_t on_header(char* data, std::size_t size, std::size_t count, void* user) {
  auto& ex = *static_cast<Exchange*>(user);
  std::string_view line(data, size * count);
  // libcurl expects the full byte count back and takes any other number as a failure, so it is
  // kept before the line end is cut off.
  const std::size_t whole = line.size();
  if (ex.headers_done) return whole;  // trailers of a chunked body are no response headers
  if (line.ends_with('\n')) line.remove_suffix(1);
  if (line.ends_with('\r')) line.remove_suffix(1);
  if (line.starts_with("HTTP/")) {
    // A new response begins (after an interim one); only the final one counts.
    ex.response.status = status_of(line);
    ex.response.headers.clear();
    return whole;
  }
  if (line.empty()) {
    // The blank line after an interim response such as 100 ends only that block; the next status
    // line then clears its headers.
    if (ex.response.status >= 100 && ex.response.status < 200) return whole;
    ex.headers_done = true;
    // The default argument is an empty function, and calling that would throw.
    if (*ex.on_headers) (*ex.on_headers)(ex.response);
    if (ex.response.status != 200) {
      // libcurl reports the 0 below as a write error; the flag lets `http_post` return the
      // response without one.
      ex.stopped_for_status = true;
      return 0;  // ends the transfer
    }
    return whole;
  }
  auto colon = line.find(':');
  if (colon != std::string_view::npos) {
    // The value keeps its leading space: "X-Ttl: 30" is stored as " 30". A line without a colon is
    // skipped.
    ex.response.headers.push_back(
        {std::string(line.substr(0, colon)), std::string(line.substr(colon + 1))});
  }
  return whole;
}

std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
  auto& ex = *static_cast<Exchange*>(user);
  const std::size_t n = size * count;
  // The body never grows past the limit, so the subtraction cannot wrap, while a sum could. With a
  // limit of 10 and 8 bytes held, 2 more fit and 3 stop the transfer.
  if (n > ex.body_limit - ex.response.body.size()) {
    ex.over_limit = true;
    return 0;  // ends the transfer
  }
  ex.response.body.append(data, n);
  return n;
}

void init_curl_once() {
  static std::once_flag once;
  // Concurrent first callers wait here until the set-up has finished, so no handle is made before
  // it.
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct CurlFree {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

// One text for both ways to exceed the limit: the stop in `on_body` and libcurl's own file size
// error.
std::string limit_text(std::size_t limit) {
  return "the response body is larger than request limit: " + std::to_string(limit);
}

}  // namespace

std::string http_error_text(int curl_code, std::string_view detail, bool connected, int os_error,
                            std::size_t body_limit) {
  const std::string d(detail);
  switch (CURLcode(curl_code)) {
    case CURLE_OPERATION_TIMEDOUT:
      return "timeout: global";
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
      return "host not found";
    case CURLE_COULDNT_CONNECT:
      return "connection failed";
    case CURLE_URL_MALFORMAT:
      return "bad uri: " + d;
    case CURLE_UNSUPPORTED_PROTOCOL:
      // Before a connection: the URL's scheme; after it: a reply that is no HTTP.
      return (connected ? "protocol: " : "bad uri: ") + d;
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
      if (os_error != 0) return "io: " + std::system_category().message(os_error);
      return "protocol: " + d;  // such as a broken chunked encoding
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_GOT_NOTHING:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
    case CURLE_HTTP3:
    case CURLE_BAD_CONTENT_ENCODING:
    case CURLE_RANGE_ERROR:
      return "protocol: " + d;
    case CURLE_TOO_MANY_REDIRECTS:
      return "too many redirects";
    case CURLE_FILESIZE_EXCEEDED:
      return limit_text(body_limit);
    case CURLE_FAILED_INIT:
    case CURLE_OUT_OF_MEMORY:
    case CURLE_BAD_FUNCTION_ARGUMENT:
    case CURLE_UNKNOWN_OPTION:
    case CURLE_NOT_BUILT_IN:
      return "http: " + d;
    default:
      return "io: " + d;
  }
}

std::variant<HttpResponse, std::string> http_post(
    const std::string& url, std::string_view content_type, std::string_view body,
    std::chrono::milliseconds timeout, std::size_t body_limit, const HttpHeadersFn& on_headers) {
  init_curl_once();
  std::unique_ptr<CURL, CurlFree> curl(curl_easy_init());
  if (!curl) return http_error_text(CURLE_FAILED_INIT, "no HTTP client", false, 0, body_limit);

  // Our one header; "Expect:" keeps libcurl from adding one of its own to longer bodies.
  curl_slist* list =
      curl_slist_append(nullptr, ("Content-Type: " + std::string(content_type)).c_str());
  // Owns the list before the second append, which returns null on failure without freeing the
  // earlier entry. On success the head stays the same, so the owned pointer remains right.
  std::unique_ptr<curl_slist, CurlFree> headers(list);
  if (list) list = curl_slist_append(list, "Expect:");
  if (!list) return http_error_text(CURLE_OUT_OF_MEMORY, "out of memory", false, 0, body_limit);

  // libcurl keeps bare pointers to this object, the error buffer and the caller's body, so all of
  // them must stay in place while the transfer runs.
  Exchange ex;
  ex.body_limit = body_limit;
  ex.on_headers = &on_headers;
  char error_buffer[CURL_ERROR_SIZE] = {};
  CURL* c = curl.get();
  CURLcode rc = CURLE_OK;
  // The first failure sticks: later options are skipped, and one check after the last call covers
  // them all.
  auto set = [&](CURLoption option, auto value) {
    if (rc == CURLE_OK) rc = curl_easy_setopt(c, option, value);
  };
  set(CURLOPT_ERRORBUFFER, error_buffer);
  set(CURLOPT_URL, url.c_str());
  set(CURLOPT_PROTOCOLS_STR, "http");
  set(CURLOPT_NOSIGNAL, 1L);
  set(CURLOPT_TIMEOUT_MS, long(timeout.count()));
  set(CURLOPT_POST, 1L);
  set(CURLOPT_POSTFIELDS, body.data());
  set(CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body.size()));
  set(CURLOPT_HTTPHEADER, headers.get());
  set(CURLOPT_HEADERFUNCTION, on_header);
  set(CURLOPT_HEADERDATA, &ex);
  set(CURLOPT_WRITEFUNCTION, on_body);
  set(CURLOPT_WRITEDATA, &ex);
  if (rc != CURLE_OK) {
    return http_error_text(rc, error_buffer[0] ? error_buffer : curl_easy_strerror(rc), false, 0,
                           body_limit);
  }

  rc = curl_easy_perform(c);
  // A transfer can end without an error and still bring no complete header block. The code is
  // changed before `detail` is built, so that the text matches it.
  if (rc == CURLE_OK && !ex.headers_done) rc = CURLE_GOT_NOTHING;

  const std::string detail = error_buffer[0] ? error_buffer : curl_easy_strerror(rc);
  long os_error = 0;
  if (curl_easy_getinfo(c, CURLINFO_OS_ERRNO, &os_error) != CURLE_OK) os_error = 0;
  if (!ex.headers_done) {
    char* ip = nullptr;
    bool connected = curl_easy_getinfo(c, CURLINFO_PRIMARY_IP, &ip) == CURLE_OK && ip && *ip;
    return http_error_text(rc, detail, connected, int(os_error), body_limit);
  }

  HttpResponse& response = ex.response;
  // Both deliberate stops leave `rc` as an error, so their flags are tested first. A 404 thus
  // returns with its headers, an empty body and no `body_error`.
  if (ex.stopped_for_status) return std::move(response);
  if (ex.over_limit) {
    response.body_error = limit_text(body_limit);
  } else if (rc != CURLE_OK) {
    response.body_error = http_error_text(rc, detail, true, int(os_error), body_limit);
  } else if (!is_valid_utf8(response.body)) {
    response.body_error = "io: stream did not contain valid UTF-8";
  }
  // A body cut short by a fault is dropped, so callers never see part of one.
  if (response.body_error) response.body.clear();
  // `response` is a reference into `ex`; without the move it would be copied.
  return std::move(response);
}

}  // namespace tarnwick
