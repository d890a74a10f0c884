#pragma once
// A made-up network for address checks: DNS answers, reverse names, locations and connect
// outcomes chosen by the test, a clock that only moves when a fake call says so, and
// counters of what the check asked for.
#include <atomic>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <system_error>
#include <unordered_map>
#include <utility>

#include <gtest/gtest.h>

#include "urlcheck/check_threads.h"

namespace tarnwick::test {

// A one-way switch that threads can wait for.
class Flag {
 public:
  void set() {
    std::lock_guard lock(mutex_);
    set_ = true;
    cv_.notify_all();
  }
  void wait() {
    std::unique_lock lock(mutex_);
    cv_.wait(lock, [&] { return set_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  bool set_ = false;
};

inline IpAddr v4(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d) {
  return IpAddr::v4(a, b, c, d);
}
inline IpAddr ip(const char* text) {
  return *parse_ip(text);
}

inline DnsRecord address_record(const char* owner, const IpAddr& ip, std::uint32_t ttl) {
  return {owner, dns_data::Address{ip}, ttl};
}
inline DnsRecord cname_record(const char* owner, const char* target, std::uint32_t ttl = 60) {
  return {owner, dns_data::Cname{target}, ttl};
}

// The location the fake service gives every address it is asked for.
inline GeoInfo place_of(const IpAddr& ip) {
  GeoInfo info;
  info.city = to_string(ip);
  return info;
}

struct FakeNet {
  using Clock = std::chrono::steady_clock;

  // DNS answers by (name, type); a question without one gets a success without records.
  std::map<std::pair<std::string, std::uint16_t>, DnsResult> dns;
  Clock::duration dns_takes{};
  std::unordered_map<IpAddr, std::string> reverse_names;
  // Without a reply set, the service locates every address it is sent.
  std::optional<GeoBatch> geo_reply;
  os::ConnectResult connect_result{os::ConnectStatus::connected, 0, {}};
  Clock::duration connect_takes{};
  int thread_limit = INT_MAX;    // starts beyond this many are refused
  Flag* hold_reverse = nullptr;  // reverse queries wait for it when set
  Flag* hold_geo = nullptr;
  Flag reverse_asked;  // set by the first reverse query

  // What the check asked for.
  std::mutex mutex;
  std::vector<std::pair<std::string, std::uint16_t>> dns_asked;
  std::vector<IpAddr> reversed;
  std::vector<std::vector<IpAddr>> geo_sent;
  std::vector<bool> geo_german;
  std::vector<SocketAddr> connected_to;
  std::vector<std::chrono::milliseconds> connect_limits;
  int threads_started = 0;

  std::atomic<Clock::rep> clock{0};

  void advance(Clock::duration d) { clock += d.count(); }

  CheckCalls calls() {
    CheckCalls c;
    c.dns_query = [this](std::string_view name, std::uint16_t type, bool cache_only) {
      EXPECT_FALSE(cache_only);
      advance(dns_takes);
      std::lock_guard lock(mutex);
      dns_asked.emplace_back(std::string(name), type);
      auto it = dns.find({std::string(name), type});
      return it == dns.end() ? DnsResult{} : it->second;
    };
    c.reverse_lookup = [this](const IpAddr& ip) -> std::optional<std::string> {
      {
        std::lock_guard lock(mutex);
        reversed.push_back(ip);
      }
      reverse_asked.set();
      if (hold_reverse) hold_reverse->wait();
      auto it = reverse_names.find(ip);
      if (it == reverse_names.end()) return std::nullopt;
      return it->second;
    };
    c.geo_lookup_batch = [this](const std::vector<IpAddr>& ips, bool german) -> GeoBatch {
      {
        std::lock_guard lock(mutex);
        geo_sent.push_back(ips);
        geo_german.push_back(german);
      }
      if (hold_geo) hold_geo->wait();
      if (geo_reply) return *geo_reply;
      std::vector<GeoResult> found;
      for (const IpAddr& ip : ips) found.push_back({ip, place_of(ip)});
      return found;
    };
    c.connect = [this](const SocketAddr& to, std::chrono::milliseconds limit) {
      advance(connect_takes);
      std::lock_guard lock(mutex);
      connected_to.push_back(to);
      connect_limits.push_back(limit);
      return connect_result;
    };
    c.connect_timeout = std::chrono::milliseconds(1234);
    c.now = [this] { return Clock::time_point(Clock::duration(clock.load())); };
    c.start_thread = [this](std::function<void()> body) {
      std::lock_guard lock(mutex);
      if (threads_started >= thread_limit)
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
      ++threads_started;
      return std::thread(std::move(body));
    };
    return c;
  }
};

// A check state with its repaint counter.
struct CheckFixture {
  CheckHandle state = std::make_shared<SharedCheckState>();
  std::shared_ptr<std::atomic<int>> repaints = std::make_shared<std::atomic<int>>(0);
  gui::Context gui = gui::Context::with_waker([r = repaints](auto) { ++*r; });

  // What App::start_check does to the state before it starts the check thread.
  void restart(std::string query) {
    std::lock_guard lock(state->mutex);
    state->state = CheckState{};
    state->state.query = std::move(query);
  }
  CheckState copy() {
    std::lock_guard lock(state->mutex);
    return state->state;
  }
  // One whole check on this thread.
  CheckState run(const std::string& query, FakeNet& net, bool geo_online = true,
                 bool german = false) {
    restart(query);
    run_check(query, state, gui, geo_online, german, net.calls());
    return copy();
  }
};

}  // namespace tarnwick::test
