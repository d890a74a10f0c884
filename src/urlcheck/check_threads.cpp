/*
 * Runs one address check from typed text to finished state. run_check parses the query, resolves
 * it unless it is an IP literal, publishes the entries, then starts a geo thread and the probe
 * threads and waits for them. Progress is published through update_check_state, which drops it
 * once the state belongs to another query. The entries are published before a thread starts, so
 * the threads find them in place.
 */
#include <algorithm>
#include <limits>
#include <optional>
#include <system_error>
#include <thread>

#include "net/address_class.h"
#include "urlcheck/check_threads.h"

namespace tarnwick {

namespace {

constexpr std::size_t max_located = 100;
// Each probe takes a thread of its own, so this also bounds the threads of a check; later entries
// keep an empty probe.
constexpr std::size_t max_probed = 16;

struct ResolvedAddress {
  IpAddr ip;
  std::optional<std::uint32_t> ttl;
};

struct Answers {
  std::vector<ResolvedAddress> addresses;
  std::vector<std::string> aliases;
  std::int32_t last_failure = 0;  // status of the last query that failed
};

std::string without_trailing_dots(std::string_view name) {
  while (name.ends_with('.')) name.remove_suffix(1);
  return std::string(name);
}

// A then AAAA, one after the other; an address keeps the TTL of its first record.
Answers resolve(const std::string& name, const CheckCalls& calls) {
  Answers out;
  for (std::uint16_t type : {os::dns_type_a, os::dns_type_aaaa}) {
    DnsResult result = calls.dns_query(name, type, false);
    if (result.status != 0) {
      // A failed A query does not stop the AAAA query. If both fail, the status of the second is
      // the one kept.
      out.last_failure = result.status;
      continue;
    }
    for (const DnsRecord& record : result.records) {
      if (const auto* a = std::get_if<dns_data::Address>(&record.data)) {
        // Duplicates are dropped by address alone, which also covers an address repeated in the
        // other query's answer.
        auto same = [&](const ResolvedAddress& known) { return known.ip == a->ip; };
        if (std::none_of(out.addresses.begin(), out.addresses.end(), same))
          out.addresses.push_back({a->ip, record.ttl});
      } else if (const auto* c = std::get_if<dns_data::Cname>(&record.data)) {
        std::string alias = without_trailing_dots(c->name);
        if (std::find(out.aliases.begin(), out.aliases.end(), alias) == out.aliases.end())
          out.aliases.push_back(std::move(alias));
      }
    }
  }
  return out;
}

// Status 0 gets here when the queries succeeded but gave no address, for example only a CNAME.
std::string dns_error_code(std::int32_t status) {
  switch (status) {
    case 0:
    case os::dns_info_no_records:
      return "NODATA";
    case os::error_timeout:
      return "TIMEOUT";
    case os::dns_error_rcode_name_error:
      return "NXDOMAIN";
  }
  // Printed as unsigned, so a status of -1 reads "DNS 4294967295".
  return "DNS " + std::to_string(static_cast<std::uint32_t>(status));
}

// A typed port wins over the scheme, even port 0. Without one, "ftp" gives 21, while "https", an
// unknown scheme or none gives 443.
std::uint16_t probe_port(const CheckTarget& target) {
  if (target.port) return *target.port;
  const std::string scheme = target.scheme.value_or("");
  if (scheme == "http" || scheme == "ws") return 80;
  if (scheme == "ftp") return 21;
  if (scheme == "ssh") return 22;
  return 443;
}

// A thread the system refuses is left out; the part of the check it would have done keeps
// the state it was created with.
std::thread try_start(const CheckCalls& calls, std::function<void()> body) {
  try {
    return calls.start_thread(std::move(body));
  } catch (const std::system_error&) {
    // An empty thread is not joinable, so join passes over it.
    return {};
  }
}

void join(std::thread& t) {
  if (t.joinable()) t.join();
}

}  // namespace

void run_check(std::string query, CheckHandle state, gui::Context gui, bool geo_online, bool german,
               const CheckCalls& calls) {
  auto update = [&](const CheckUpdate& u) { update_check_state(state, query, gui, u); };

  std::optional<CheckTarget> target = parse_check_target(query);
  if (!target) {
    update(set_parse_error());
    return;
  }
  update(set_target(*target));

  const auto start = calls.now();
  Answers answers;
  if (target->ip) {
    answers.addresses.push_back({*target->ip, std::nullopt});
  } else {
    answers = resolve(target->ascii, calls);
    // One address from either query is enough; a failure of the other then goes unreported.
    if (answers.addresses.empty()) {
      update(set_dns_error(dns_error_code(answers.last_failure)));
      return;
    }
  }
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(calls.now() - start);
  // Clamped before narrowing: a clock that steps back 5 ms gives 0 instead of a huge unsigned
  // number.
  const auto dns_ms = static_cast<std::uint32_t>(
      std::clamp<std::int64_t>(ms.count(), 0, std::numeric_limits<std::uint32_t>::max()));

  std::vector<CheckEntry> entries;
  std::vector<IpAddr> located;
  for (const ResolvedAddress& a : answers.addresses) {
    // Local addresses are never sent to the geo lookup. Others start as Pending when it is on and
    // Off when it is not.
    GeoState geo = geo_state::Local{};
    if (!is_local_ip(a.ip)) {
      if (geo_online)
        geo = geo_state::Pending{};
      else
        geo = geo_state::Off{};
      // Addresses past the limit still get an entry and can be probed, but are not handed to the
      // geo thread.
      if (located.size() < max_located) located.push_back(a.ip);
    }
    entries.push_back({a.ip, a.ttl, ptr_state::Pending{}, std::nullopt, std::move(geo)});
  }
  update(set_answers(answers.aliases, entries, dns_ms));

  std::thread geo_thread;
  if (geo_online && !located.empty()) {
    // The thread copies what it uses except calls, which it holds by reference; the joins below
    // keep that reference valid.
    geo_thread = try_start(
        calls, [=, &calls] { check_geo_thread(located, state, gui, query, german, calls); });
  }

  const std::uint16_t port = probe_port(*target);
  std::vector<std::thread> probes;
  for (std::size_t i = 0; i < entries.size() && i < max_probed; ++i) {
    const IpAddr ip = entries[i].ip;
    probes.push_back(
        try_start(calls, [=, &calls] { check_probe_thread(ip, port, state, gui, query, calls); }));
  }

  // Joining before returning is required for the reference to calls, and because destroying a
  // joinable std::thread ends the program.
  for (std::thread& t : probes) join(t);
  join(geo_thread);
  // Set only after the threads have finished, so done means that no further result will come. The
  // error updates set it themselves, since they return early.
  update([](CheckState& s) { s.done = true; });
}

}  // namespace tarnwick
