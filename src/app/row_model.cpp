#include "app/row_model.h"

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <string_view>
#include <unordered_set>

#include "app/cache_readers.h"
#include "base/path_text.h"
#include "base/unicode.h"
#include "net/address_class.h"
#include "os/folders.h"

namespace tarnwick {

namespace {

// -- order of the groups and of the connections in a group

struct GroupKey {
  bool has_open = false;
  std::string name;  // lower-cased
  std::uint32_t pid = 0;
};

bool key_is_less(const GroupKey& a, const GroupKey& b) {
  if (a.has_open != b.has_open) return a.has_open;
  // Byte order of the UTF-8 text; a proper prefix is the smaller.
  if (int c = a.name.compare(b.name); c != 0) return c < 0;
  return a.pid < b.pid;
}

GroupKey group_key(const App& app, std::size_t process, bool has_open) {
  const ProcessEntry& entry = app.monitor.processes[process];
  return {has_open, to_lower(entry.name), entry.pid};
}

// The connection order among connections that are all open or all closed.
struct ConnOrderKey {
  TimePoint last_seen;
  TimePoint first_seen;
  std::size_t index = 0;
};

bool key_is_less(const ConnOrderKey& x, const ConnOrderKey& y) {
  if (x.last_seen != y.last_seen) return x.last_seen > y.last_seen;
  return x.first_seen < y.first_seen;
}

// With the index as the last rule: a total order, so that an ordinary sort gives what the
// stable sort of index-ordered input gives.
bool goes_before(const ConnOrderKey& x, const ConnOrderKey& y) {
  if (key_is_less(x, y)) return true;
  if (key_is_less(y, x)) return false;
  return x.index < y.index;
}

// -- filters

// The word filter over the search texts. A search text is its pieces joined by spaces and
// lower-cased as a whole; since no word holds white space and no rule of the lower-case
// mapping looks across a space, a word occurs in the text exactly when it occurs in one
// lower-cased piece. So the program instance's own pieces are tested once per instance, and
// the connection's other pieces come from the memo: its address part stays as long as the
// address and port do, its lookup part as long as the cache's change log names no change of
// its address (all parts are made anew when the log does not reach back to the last frame),
// and the words found in them as long as the filter. A part is made again only when some
// word is still missing.
class WordFilter {
 public:
  WordFilter(const App& app, std::string_view f, SearchMemo& memo)
      : app_(app),
        words_(split_white_space(f)),
        processes_(app.monitor.processes.size()),
        memo_(memo) {
    if (memo_.cache != app.lookups.cache) {
      memo_.entries.clear();
      memo_.cache = app.lookups.cache;
      memo_.version.reset();
    }
    memo_.entries.resize(app.monitor.connections.size());
    if (memo_.words != f || memo_.words_stamp == 0) {
      memo_.words = f;
      ++memo_.words_stamp;
    }
    if (memo_.cache) {
      std::lock_guard lock(memo_.cache->mutex);
      version_ = memo_.cache->version;
      previous_ = memo_.version.value_or(0);
      logged_ = memo_.version && memo_.cache->changes_since(
                                     previous_, [&](const IpAddr& ip) { changed_.insert(ip); });
      memo_.version = version_;
    }
  }

  bool shows(std::size_t index) {
    const Connection& c = app_.monitor.connections[index];
    const ProcessWords& process = process_words(c.process);
    if (process.missing.empty()) return true;

    SearchMemo::Entry& e = memo_.entries[index];
    if (e.address_size == 0 || e.ip != c.remote_ip || e.port != c.remote_port) make_address(e, c);
    const bool lookups_current = current(e);
    if (!lookups_current && e.has_lookups) drop_lookups(e);

    if (words_.size() > mask_words) {
      missing_ = process.missing;
      if (strike(e.text)) return true;
      if (lookups_current) return false;
      make_lookups(e);
      return strike(std::string_view(e.text).substr(e.address_size));
    }
    if ((process.missing_mask & ~found(e)) == 0) return true;
    if (lookups_current) return false;
    make_lookups(e);
    return (process.missing_mask & ~found(e)) == 0;
  }

 private:
  // Word sets as bit masks, one bit per word, while the filter has no more words than this.
  static constexpr std::size_t mask_words = 64;

  struct ProcessWords {
    std::vector<std::uint32_t> missing;  // indexes of the words not in its pieces
    std::uint64_t missing_mask = 0;
  };

  // Whether the entry's lookup part holds what the cache holds now: made at this frame's
  // version, or current at the last frame's and its address not changed since.
  bool current(SearchMemo::Entry& e) const {
    if (!memo_.cache) return true;
    if (!e.has_lookups) return false;
    if (e.version == version_) return true;
    if (!logged_ || e.version != previous_ || changed_.contains(e.ip)) return false;
    e.version = version_;
    return true;
  }

  // The words that the instance's name, process id and path leave missing.
  const ProcessWords& process_words(std::size_t process) {
    auto& known = processes_[process];
    if (known) return *known;
    const ProcessEntry& entry = app_.monitor.processes[process];
    piece_ = entry.name;
    piece_ += ' ';
    piece_ += std::to_string(entry.pid);
    if (entry.path) {
      piece_ += ' ';
      piece_ += path_text(*entry.path);
    }
    missing_.resize(words_.size());
    std::iota(missing_.begin(), missing_.end(), std::uint32_t{0});
    to_lower_into(piece_, lower_);
    strike(lower_);
    known.emplace();
    known->missing = missing_;
    if (words_.size() <= mask_words)
      for (std::uint32_t w : missing_) known->missing_mask |= std::uint64_t{1} << w;
    return *known;
  }

  void make_address(SearchMemo::Entry& e, const Connection& c) {
    piece_ = to_string(c.remote_ip);
    piece_ += ' ';
    piece_ += std::to_string(c.remote_port);
    piece_ += ' ';
    if (const char* service = service_name(c.remote_port)) piece_ += service;
    to_lower_into(piece_, e.text);
    e.ip = c.remote_ip;
    e.port = c.remote_port;
    e.address_size = static_cast<std::uint32_t>(e.text.size());
    e.has_lookups = false;
    e.words_stamp = 0;
  }

  static void drop_lookups(SearchMemo::Entry& e) {
    e.text.resize(e.address_size);
    e.has_lookups = false;
    e.words_stamp = 0;
  }

  void make_lookups(SearchMemo::Entry& e) {
    LookupCache& cache = *memo_.cache;
    piece_.clear();
    read_names(cache, e.ip, [&](const std::vector<std::string>* dns, const PtrState* ptr) {
      if (dns)
        for (const auto& name : *dns) add(name);
      if (const auto* name = ptr ? std::get_if<ptr_state::Name>(ptr) : nullptr) add(name->name);
    });
    read_geo(cache, e.ip, [&](const GeoState* geo) {
      if (const auto* found = geo ? std::get_if<geo_state::Found>(geo) : nullptr) {
        const GeoInfo& g = found->info;
        for (const std::string* field :
             {&g.country, &g.country_code, &g.city, &g.region, &g.isp, &g.org, &g.as})
          add(*field);
      }
    });
    to_lower_into(piece_, lower_);
    e.text.resize(e.address_size);
    e.text += lower_;
    // Read after the version was, so the entry is at least as new as its stamp.
    e.version = version_;
    e.has_lookups = true;
    e.words_stamp = 0;
  }

  void add(const std::string& text) {
    piece_ += ' ';
    piece_ += text;
  }

  // The words that occur in the entry's text as it stands.
  std::uint64_t found(SearchMemo::Entry& e) const {
    if (e.words_stamp == memo_.words_stamp) return e.found;
    const std::string_view text = e.text;
    e.found = 0;
    for (std::size_t w = 0; w < words_.size(); ++w)
      if (text.find(words_[w]) != std::string_view::npos) e.found |= std::uint64_t{1} << w;
    e.words_stamp = memo_.words_stamp;
    return e.found;
  }

  // Drops the missing words that occur in the lower-cased text; true when none is left.
  bool strike(std::string_view lower) {
    std::erase_if(missing_,
                  [&](std::uint32_t w) { return lower.find(words_[w]) != std::string_view::npos; });
    return missing_.empty();
  }

  const App& app_;
  std::vector<std::string_view> words_;
  std::vector<std::optional<ProcessWords>> processes_;
  SearchMemo& memo_;
  std::uint64_t version_ = 0;
  std::uint64_t previous_ = 0;  // the version at the last filtered frame
  bool logged_ = false;         // `changed_` holds every address changed since `previous_`
  std::unordered_set<IpAddr> changed_;
  std::vector<std::uint32_t> missing_;
  std::string piece_;
  std::string lower_;
};

// While the demonstration value is set: programs with a path outside the home folders.
class DemoFilter {
 public:
  explicit DemoFilter(const App& app) : app_(app), shown_(app.monitor.processes.size(), -1) {}

  bool shows(std::size_t process) {
    if (shown_[process] < 0) {
      const auto& path = app_.monitor.processes[process].path;
      bool shown = false;
      if (path) {
        std::string lower = to_lower(path_text(*path));
        shown = lower.find(os::home_folder_marker()) == std::string::npos;
      }
      shown_[process] = shown ? 1 : 0;
    }
    return shown_[process] == 1;
  }

 private:
  const App& app_;
  std::vector<signed char> shown_;
};

}  // namespace

// -- the rows

bool group_is_less(const App& app, const RowGroup& a, const RowGroup& b) {
  auto has_open = [&](const RowGroup& g) {
    return std::any_of(g.connections.begin(), g.connections.end(),
                       [&](std::size_t i) { return app.monitor.connections[i].is_open(); });
  };
  return key_is_less(group_key(app, a.process, has_open(a)),
                     group_key(app, b.process, has_open(b)));
}

bool connection_is_less(const Connection& x, const Connection& y) {
  if (x.is_open() != y.is_open()) return x.is_open();
  return key_is_less({x.last_seen, x.first_seen}, {y.last_seen, y.first_seen});
}

std::vector<TableRow> App::build_rows() const {
  const auto& connections = monitor.connections;

  std::string f;
  to_lower_into(trim_white_space(filter), f);

  std::optional<WordFilter> word_filter;
  if (!f.empty()) word_filter.emplace(*this, f, search_memo);
  std::optional<DemoFilter> demo_filter;
  if (demo) demo_filter.emplace(*this);

  struct Group {
    std::size_t process = 0;
    std::size_t open = 0;
    std::size_t total = 0;
    std::size_t first = 0;  // offset of its connections in `members`: open ones, then closed
  };
  struct Visible {
    std::uint32_t slot;
    bool open;
    ConnOrderKey key;
  };
  std::vector<Group> groups;
  // Group slot by process index: the process indexes are dense, so a plain table serves.
  std::vector<std::uint32_t> slot_of(monitor.processes.size(), UINT32_MAX);
  std::vector<Visible> visible;
  visible.reserve(connections.size());

  // One pass in index order. The sort keys are taken here, so that no later step goes back
  // to the connection records, which a group finds scattered over the list.
  std::size_t last_process = SIZE_MAX;
  std::uint32_t last_slot = 0;
  for (std::size_t i = 0; i < connections.size(); ++i) {
    const Connection& c = connections[i];
    const bool open = c.is_open();
    if (!settings.show_closed && !open) continue;
    if (!settings.show_lan && is_local_ip(c.remote_ip)) continue;
    if (word_filter && !word_filter->shows(i)) continue;
    if (demo_filter && !demo_filter->shows(c.process)) continue;

    if (c.process != last_process) {
      std::uint32_t& slot = slot_of[c.process];
      if (slot == UINT32_MAX) {
        slot = static_cast<std::uint32_t>(groups.size());
        groups.push_back({c.process, 0, 0, 0});
      }
      last_process = c.process;
      last_slot = slot;
    }
    Group& g = groups[last_slot];
    ++g.total;
    if (open) ++g.open;
    visible.push_back({last_slot, open, {c.last_seen, c.first_seen, i}});
  }

  // Each group's open connections and then its closed ones in one flat list, each part in
  // ascending index order: the first rule of the connection order is met already.
  std::vector<std::size_t> next_open(groups.size()), next_closed(groups.size());
  std::size_t offset = 0;
  for (std::size_t slot = 0; slot < groups.size(); ++slot) {
    Group& g = groups[slot];
    g.first = offset;
    next_open[slot] = offset;
    next_closed[slot] = offset + g.open;
    offset += g.total;
  }
  std::vector<ConnOrderKey> members(visible.size());
  for (const Visible& v : visible) members[(v.open ? next_open : next_closed)[v.slot]++] = v.key;

  std::vector<GroupKey> keys;
  keys.reserve(groups.size());
  for (const Group& g : groups) keys.push_back(group_key(*this, g.process, g.open > 0));
  std::vector<std::size_t> order(groups.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return key_is_less(keys[a], keys[b]); });

  // Open connections mostly stand in order already (the monitor appends them as it finds
  // them, all seen by the same refresh), so a part is sorted only when it is not.
  auto sort_part = [](auto begin, auto end) {
    if (!std::is_sorted(begin, end, goes_before)) std::sort(begin, end, goes_before);
  };
  std::vector<TableRow> rows;
  rows.reserve(groups.size() + visible.size());
  for (std::size_t slot : order) {
    const Group& g = groups[slot];
    rows.emplace_back(GroupRow{g.process, g.open, g.total});
    if (collapsed.contains(g.process)) continue;
    auto begin = members.begin() + std::ptrdiff_t(g.first);
    auto closed = begin + std::ptrdiff_t(g.open);
    auto end = begin + std::ptrdiff_t(g.total);
    sort_part(begin, closed);
    sort_part(closed, end);
    for (auto it = begin; it != end; ++it) rows.emplace_back(ConnRow{it->index});
  }
  return rows;
}

void App::remove_closed() {
  auto& connections = monitor.connections;
  std::erase_if(connections, [](const Connection& c) { return !c.is_open(); });
  monitor.conn_index.clear();
  for (std::size_t k = 0; k < connections.size(); ++k) {
    const Connection& c = connections[k];
    monitor.conn_index.emplace(ConnKey{c.process, c.remote_ip, c.remote_port}, k);
  }
  selected.reset();
  search_memo.entries.clear();  // kept by index, and the indexes moved
}

}  // namespace tarnwick
