#include "app/row_model.h"

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <string_view>
#include <unordered_map>

#include "app/cache_readers.h"
#include "base/path_text.h"
#include "base/unicode.h"
#include "net/address_class.h"
#include "os/folders.h"

namespace tarnwick {

namespace {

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

struct ConnOrderKey {
  bool open = false;
  TimePoint last_seen;
  TimePoint first_seen;
  std::size_t index = 0;
};

ConnOrderKey order_key(const Connection& c, std::size_t index) {
  return {c.is_open(), c.last_seen, c.first_seen, index};
}

bool key_is_less(const ConnOrderKey& x, const ConnOrderKey& y) {
  if (x.open != y.open) return x.open;
  if (x.last_seen != y.last_seen) return x.last_seen > y.last_seen;
  return x.first_seen < y.first_seen;
}

// The connection order with the index as the last rule: a total order, so that an ordinary
// sort gives what the stable sort of index-ordered input gives.
bool goes_before(const ConnOrderKey& x, const ConnOrderKey& y) {
  if (key_is_less(x, y)) return true;
  if (key_is_less(y, x)) return false;
  return x.index < y.index;
}

// The word filter over the search texts. A search text is its pieces joined by spaces and
// lower-cased as a whole; since no word holds white space and no rule of the lower-case
// mapping looks across a space, a word occurs in the text exactly when it occurs in one
// lower-cased piece. So the pieces are tested one by one, the program instance's own pieces
// once per instance, and the lookup cache is read only while some word is still missing.
class WordFilter {
 public:
  WordFilter(const App& app, std::vector<std::string_view> words)
      : app_(app),
        words_(std::move(words)),
        processes_(app.monitor.processes.size()),
        cache_(app.lookups.cache.get()) {}

  bool shows(const Connection& c) {
    const std::vector<std::uint32_t>& missing = process_missing(c.process);
    if (missing.empty()) return true;
    missing_ = missing;

    piece_ = to_string(c.remote_ip);
    piece_ += ' ';
    piece_ += std::to_string(c.remote_port);
    piece_ += ' ';
    if (const char* service = service_name(c.remote_port)) piece_ += service;
    if (strike(piece_)) return true;
    if (!cache_) return false;

    piece_.clear();
    read_names(*cache_, c.remote_ip, [&](const std::vector<std::string>* dns, const PtrState* ptr) {
      if (dns)
        for (const auto& name : *dns) add(name);
      if (const auto* name = ptr ? std::get_if<ptr_state::Name>(ptr) : nullptr) add(name->name);
    });
    if (strike(piece_)) return true;

    piece_.clear();
    read_geo(*cache_, c.remote_ip, [&](const GeoState* geo) {
      if (const auto* found = geo ? std::get_if<geo_state::Found>(geo) : nullptr) {
        const GeoInfo& g = found->info;
        for (const std::string* field :
             {&g.country, &g.country_code, &g.city, &g.region, &g.isp, &g.org, &g.as})
          add(*field);
      }
    });
    return strike(piece_);
  }

 private:
  // The words that the instance's name, process id and path leave missing.
  const std::vector<std::uint32_t>& process_missing(std::size_t process) {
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
    strike(piece_);
    known = missing_;
    return *known;
  }

  void add(const std::string& text) {
    if (!piece_.empty()) piece_ += ' ';
    piece_ += text;
  }

  // Drops the missing words that occur in the lower-cased piece; true when none is left.
  bool strike(std::string_view piece) {
    to_lower_into(piece, lower_);
    std::erase_if(missing_,
                  [&](std::uint32_t w) { return lower_.find(words_[w]) != std::string::npos; });
    return missing_.empty();
  }

  const App& app_;
  std::vector<std::string_view> words_;
  std::vector<std::optional<std::vector<std::uint32_t>>> processes_;
  LookupCache* cache_;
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

bool group_is_less(const App& app, const RowGroup& a, const RowGroup& b) {
  auto has_open = [&](const RowGroup& g) {
    return std::any_of(g.connections.begin(), g.connections.end(),
                       [&](std::size_t i) { return app.monitor.connections[i].is_open(); });
  };
  return key_is_less(group_key(app, a.process, has_open(a)),
                     group_key(app, b.process, has_open(b)));
}

bool connection_is_less(const Connection& x, const Connection& y) {
  return key_is_less(order_key(x, 0), order_key(y, 0));
}

std::vector<TableRow> App::build_rows() const {
  const auto& connections = monitor.connections;

  std::string f;
  to_lower_into(trim_white_space(filter), f);
  std::vector<std::string_view> words = split_white_space(f);

  std::optional<WordFilter> word_filter;
  if (!words.empty()) word_filter.emplace(*this, std::move(words));
  std::optional<DemoFilter> demo_filter;
  if (demo) demo_filter.emplace(*this);

  struct Group {
    std::size_t process = 0;
    std::size_t open = 0;
    std::size_t total = 0;
    std::size_t first = 0;  // offset of its connections in `members`
  };
  struct Visible {
    std::size_t slot;
    ConnOrderKey key;
  };
  std::vector<Group> groups;
  std::unordered_map<std::size_t, std::size_t> slot_of;  // process index -> group slot
  std::vector<Visible> visible;
  visible.reserve(connections.size());

  // One pass in index order. The sort keys are taken here, so that no later step goes back
  // to the connection records, which a group finds scattered over the list.
  std::size_t last_process = SIZE_MAX, last_slot = 0;
  for (std::size_t i = 0; i < connections.size(); ++i) {
    const Connection& c = connections[i];
    const bool open = c.is_open();
    if (!settings.show_closed && !open) continue;
    if (!settings.show_lan && is_local_ip(c.remote_ip)) continue;
    if (word_filter && !word_filter->shows(c)) continue;
    if (demo_filter && !demo_filter->shows(c.process)) continue;

    if (c.process != last_process) {
      auto [it, added] = slot_of.try_emplace(c.process, groups.size());
      if (added) groups.push_back({c.process, 0, 0, 0});
      last_process = c.process;
      last_slot = it->second;
    }
    Group& g = groups[last_slot];
    ++g.total;
    if (open) ++g.open;
    visible.push_back({last_slot, order_key(c, i)});
  }

  // Each group's connections in one flat list, in ascending index order.
  std::size_t offset = 0;
  for (Group& g : groups) {
    g.first = offset;
    offset += g.total;
  }
  std::vector<ConnOrderKey> members(visible.size());
  {
    std::vector<std::size_t> fill(groups.size(), 0);
    for (const Visible& v : visible) members[groups[v.slot].first + fill[v.slot]++] = v.key;
  }

  std::vector<GroupKey> keys;
  keys.reserve(groups.size());
  for (const Group& g : groups) keys.push_back(group_key(*this, g.process, g.open > 0));
  std::vector<std::size_t> order(groups.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return key_is_less(keys[a], keys[b]); });

  std::vector<TableRow> rows;
  rows.reserve(groups.size() + visible.size());
  for (std::size_t slot : order) {
    const Group& g = groups[slot];
    rows.emplace_back(GroupRow{g.process, g.open, g.total});
    if (collapsed.contains(g.process)) continue;
    auto begin = members.begin() + std::ptrdiff_t(g.first);
    auto end = begin + std::ptrdiff_t(g.total);
    // Open connections stand in index order already (the monitor appends them as it finds
    // them), so a group without closed ones needs no sort.
    if (!std::is_sorted(begin, end, goes_before)) std::sort(begin, end, goes_before);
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
}

}  // namespace tarnwick
