/*
 * Answers queries in the manner of the Windows DNS client through the system's resolver library. A
 * query takes its thread's resolver, which is set up again when the resolver configuration or the
 * server variable has changed, and sends through it into a reused buffer. The response is then
 * walked section by section, or the failure is turned into a status. State and buffer belong to
 * one thread and need no lock, but the buffer's content lasts only until that thread's next query.
 */
#include "os/dns.h"

#include <arpa/nameser.h>
#include <netdb.h>
#include <netinet/in.h>
#include <resolv.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>

#include "base/ip_addr.h"
#include "base/utf.h"
#include "os/linux/socket_address.h"

namespace tarnwick::os {

namespace {

constexpr const char* server_variable = "TARNWICK_DNS_SERVER";

// "address:port" or "[v6]:port".
std::optional<SocketAddr> parse_server(std::string_view text) {
  if (text.empty()) return std::nullopt;
  std::string_view host, port;
  if (!text.empty() && text.front() == '[') {
    auto close = text.find("]:");
    if (close == std::string_view::npos) return std::nullopt;
    host = text.substr(1, close - 1);
    port = text.substr(close + 2);
  } else {
    auto colon = text.rfind(':');
    if (colon == std::string_view::npos) return std::nullopt;
    host = text.substr(0, colon);
    port = text.substr(colon + 1);
  }
  // Brackets choose the parser: [::1]:53 gives host ::1 and port 53, while ::1:53 is split at its
  // last colon and its host goes to the IPv4 parser.
  auto ip = text.front() == '[' ? parse_ipv6(host) : parse_ipv4(host);
  // Five digits at most keep the value at or below 99999, so the sum cannot overflow before the
  // range check.
  if (!ip || port.empty() || port.size() > 5) return std::nullopt;
  unsigned value = 0;
  for (char c : port) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + unsigned(c - '0');
  }
  if (value == 0 || value > 65535) return std::nullopt;
  return SocketAddr{*ip, std::uint16_t(value)};
}

// What a resolver state was set up from; a change sets it up again.
struct ConfStamp {
  std::optional<std::string> server;
  dev_t dev = 0;
  ino_t ino = 0;
  std::int64_t mtime_ns = 0;
  off_t size = 0;
  friend bool operator==(const ConfStamp&, const ConfStamp&) = default;
};

ConfStamp current_stamp() {
  ConfStamp stamp;
  if (const char* server = std::getenv(server_variable)) stamp.server = server;
  struct stat st;
  // When stat fails the file fields stay 0, so a file that appears later counts as a change.
  if (::stat(_PATH_RESCONF, &st) == 0) {
    stamp.dev = st.st_dev;
    stamp.ino = st.st_ino;
    stamp.mtime_ns = std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    stamp.size = st.st_size;
  }
  return stamp;
}

// One resolver state per thread: res_nquery is reentrant only over separate states.
class Resolver {
 public:
  Resolver() : answer_(65536) {}
  ~Resolver() { close(); }
  Resolver(const Resolver&) = delete;
  Resolver& operator=(const Resolver&) = delete;

  // 0 when the state is ready for a query, else the status every query gets.
  std::int32_t prepare() {
    // Taken before the set-up reads the file, so a change made in between shows as a different
    // stamp at the next query.
    ConfStamp stamp = current_stamp();
    // A bad server value is remembered as a failing status until the stamp changes. A failed
    // res_ninit leaves open_ false, so the next query tries again.
    if (open_ && stamp == stamp_) return status_;
    close();
    stamp_ = stamp;
    std::memset(&state_, 0, sizeof state_);
    if (res_ninit(&state_) != 0) {
      res_nclose(&state_);
      return dns_error_no_dns_servers;
    }
    open_ = true;
    status_ = 0;
    if (stamp_.server) {
      auto server = parse_server(*stamp_.server);
      if (server && ask_only(*server)) {
        status_ = 0;
      } else {
        status_ = dns_error_no_dns_servers;
      }
    }
    return status_;
  }

  res_state state() { return &state_; }
  std::vector<unsigned char>& answer() { return answer_; }

 private:
  void close() {
    if (!open_) return;
    res_nclose(&state_);
    open_ = false;
  }

  // Replaces the configured servers by the one server.
  bool ask_only(const SocketAddr& server) {
    // Entries allocated by res_ninit must be freed before the slots are overwritten; -1 marks a
    // slot without a socket.
    for (int i = 0; i < MAXNS; ++i) {
      std::free(state_._u._ext.nsaddrs[i]);
      state_._u._ext.nsaddrs[i] = nullptr;
      state_._u._ext.nssocks[i] = -1;
    }
    state_.nscount = 1;
    const NativeSocketAddr address = native_socket_addr(server);
    if (server.ip.is_v4()) {
      state_.nsaddr_list[0] = address.v4();
    } else {
      // The resolver takes IPv6 servers from the extended list and frees them on close.
      auto* sin6 = static_cast<sockaddr_in6*>(std::calloc(1, sizeof(sockaddr_in6)));
      if (!sin6) return false;
      *sin6 = address.v6();
      // The unspecified family sends the resolver to the extended entry of the same index instead
      // of this IPv4 slot.
      state_.nsaddr_list[0].sin_family = AF_UNSPEC;
      state_._u._ext.nsaddrs[0] = sin6;
    }
    // Makes the next send take its private copy of the server list afresh.
    state_._u._ext.nscount = 0;
    return true;
  }

  struct __res_state state_ {};
  bool open_ = false;
  std::int32_t status_ = 0;
  ConfStamp stamp_;
  std::vector<unsigned char> answer_;
};

Resolver& thread_resolver() {
  thread_local Resolver resolver;
  return resolver;
}

// A name in the resolver's text form (\. and \DDD escapes) as UTF-16, up to a 0 byte.
std::u16string wide_name(const char* text) {
  std::string bytes;
  for (const char* p = text; *p; ++p) {
    if (*p != '\\' || !p[1]) {
      bytes += *p;
    } else if (p[1] >= '0' && p[1] <= '9' && p[2] >= '0' && p[2] <= '9' && p[3] >= '0' &&
               p[3] <= '9') {
      // The escapes \195\164 give the bytes C3 A4, one character in UTF-8, so the conversion has
      // to wait until all escapes are undone.
      bytes += char((p[1] - '0') * 100 + (p[2] - '0') * 10 + (p[3] - '0'));
      p += 3;
    } else {
      bytes += p[1];
      ++p;
    }
  }
  bytes.resize(std::strlen(bytes.c_str()));
  std::u16string wide = utf8_to_utf16z(bytes);
  wide.pop_back();
  return wide;
}

// The status of a failed res_nquery: the response code when a response came back (the
// answer buffer starts zeroed), else what the resolver says about its attempt.
std::int32_t failure_status(const unsigned char* answer, int h_error, int error) {
  // The top bit of byte 2 marks a response and the low four bits of byte 3 hold its code: 3 gives
  // 9003, and 0 gives 9501.
  if (answer[2] & 0x80) {
    int rcode = answer[3] & 0x0f;
    return rcode == ns_r_noerror ? dns_info_no_records : dns_error_rcode_base + rcode;
  }
  if (h_error == NO_RECOVERY) return error_invalid_name;  // the query could not be built
  // ESRCH is what the resolver leaves when it has no server to ask; that case falls through to the
  // last status.
  if (h_error == TRY_AGAIN && error != ESRCH) return error_timeout;
  return dns_error_no_dns_servers;
}

// Every record of every section of the response, marked with its section.
std::int32_t read_response(const unsigned char* msg, int length,
                           std::vector<DnsRawRecord>& records) {
  ns_msg handle;
  if (ns_initparse(msg, length, &handle) < 0) return dns_error_bad_packet;
  constexpr std::pair<ns_sect, std::uint32_t> sections[] = {
      {ns_s_an, dns_section_answer},
      {ns_s_ns, dns_section_authority},
      {ns_s_ar, dns_section_additional},
  };
  for (auto [section, flags] : sections) {
    for (int i = 0; i < ns_msg_count(handle, section); ++i) {
      ns_rr rr;
      if (ns_parserr(&handle, section, i, &rr) < 0) return dns_error_bad_packet;
      DnsRawRecord rec;
      rec.name = wide_name(ns_rr_name(rr));
      rec.type = ns_rr_type(rr);
      rec.flags = flags;
      rec.ttl = ns_rr_ttl(rr);
      const unsigned char* data = ns_rr_rdata(rr);
      switch (rec.type) {
        case dns_type_a:
        case dns_type_aaaa: {
          std::size_t size = rec.type == dns_type_a ? 4 : 16;
          // Checked before the copy, which would otherwise read past a shorter record.
          if (ns_rr_rdlen(rr) != size) return dns_error_bad_packet;
          std::memcpy(rec.address.data(), data, size);
          break;
        }
        case dns_type_cname:
        case dns_type_ptr: {
          char target[NS_MAXDNAME];
          // Names in record data may be compressed into pointers to earlier parts of the message,
          // so expansion needs the whole message.
          if (dn_expand(msg, msg + length, data, target, sizeof target) < 0)
            return dns_error_bad_packet;
          rec.target = wide_name(target);
          break;
        }
        // Records of other types stay in the list with address and target empty.
        default:
          break;
      }
      records.push_back(std::move(rec));
    }
  }
  return 0;
}

}  // namespace

std::int32_t dns_query_w(const char16_t* name, std::uint16_t type, std::uint32_t options,
                         std::vector<DnsRawRecord>& records) {
  records.clear();
  if (options & dns_query_no_wire_query) return dns_error_record_does_not_exist;
  if (!name) return error_invalid_name;
  std::string text = utf16_to_utf8(name);
  Resolver& resolver = thread_resolver();
  if (std::int32_t status = resolver.prepare(); status != 0) return status;

  auto& answer = resolver.answer();
  // Clears the header so that an earlier response is not taken for this query's when nothing comes
  // back.
  std::memset(answer.data(), 0, NS_HFIXEDSZ);
  errno = 0;
  int length =
      res_nquery(resolver.state(), text.c_str(), ns_c_in, type, answer.data(), int(answer.size()));
  int error = errno;
  if (length < 0) return failure_status(answer.data(), resolver.state()->res_h_errno, error);
  // The resolver may report a response longer than the buffer; parsing must stop at the bytes
  // held.
  length = std::min(length, int(answer.size()));
  std::int32_t status = read_response(answer.data(), length, records);
  // A bad record midway leaves the ones before it in the list.
  if (status != 0) records.clear();
  return status;
}

DnsCacheTableFn find_dns_cache_table_fn() {
  return nullptr;
}

void dns_free(void*, std::uint32_t) {}

}  // namespace tarnwick::os
