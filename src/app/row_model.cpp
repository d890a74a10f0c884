#include "app/row_model.h"

#include <algorithm>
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

// Lower-cases each piece on its own: every piece is joined with a space, and no rule of the
// root locale's lower-casing looks across a space, so this equals lower-casing the whole.
class SearchText {
 public:
  explicit SearchText(const App& app)
      : app_(app), processes_(app.monitor.processes.size()), cache_(app.lookups.cache.get()) {}

  // The lower-cased search text of one connection; valid until the next call.
  const std::string& of(const Connection& c) {
    const ProcessTexts& proc = process_texts(c.process);
    text_.assign(proc.name_pid);
    text_ += ' ';
    text_ += to_string(c.remote_ip);
    text_ += ' ';
    text_ += std::to_string(c.remote_port);
    text_ += ' ';
    if (const char* service = service_name(c.remote_port)) append_lower(service);
    text_ += proc.path;
    if (cache_) {
      HostNames names = names_for(*cache_, c);
      for (const auto& name : names.dns) append_piece(name);
      if (const auto* ptr = std::get_if<ptr_state::Name>(&names.ptr)) append_piece(ptr->name);
      GeoState geo = geo_for(*cache_, c.remote_ip);
      if (const auto* found = std::get_if<geo_state::Found>(&geo)) {
        const GeoInfo& g = found->info;
        for (const std::string* field :
             {&g.country, &g.country_code, &g.city, &g.region, &g.isp, &g.org, &g.as})
          append_piece(*field);
      }
    }
    return text_;
  }

 private:
  struct ProcessTexts {
    bool made = false;
    std::string name_pid;  // "name pid", lower-cased
    std::string path;      // " path", lower-cased; empty without a path
  };

  const ProcessTexts& process_texts(std::size_t process) {
    ProcessTexts& texts = processes_[process];
    if (texts.made) return texts;
    const ProcessEntry& entry = app_.monitor.processes[process];
    to_lower_into(entry.name, texts.name_pid);
    texts.name_pid += ' ';
    texts.name_pid += std::to_string(entry.pid);
    if (entry.path) {
      to_lower_into(path_text(*entry.path), scratch_);
      texts.path = ' ' + scratch_;
    }
    texts.made = true;
    return texts;
  }

  void append_lower(std::string_view piece) {
    to_lower_into(piece, scratch_);
    text_ += scratch_;
  }
  void append_piece(std::string_view piece) {
    text_ += ' ';
    append_lower(piece);
  }

  const App& app_;
  std::vector<ProcessTexts> processes_;
  LookupCache* cache_;
  std::string text_;
  std::string scratch_;
};

bool matches(std::string_view text, const std::vector<std::string_view>& words) {
  for (auto word : words)
    if (text.find(word) == std::string_view::npos) return false;
  return true;
}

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

GroupKey group_key(const App& app, std::size_t process, bool has_open) {
  const ProcessEntry& entry = app.monitor.processes[process];
  return {has_open, to_lower(entry.name), entry.pid};
}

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
  const std::vector<std::string_view> words = split_white_space(f);

  std::optional<SearchText> search;
  if (!words.empty()) search.emplace(*this);
  std::optional<DemoFilter> demo_filter;
  if (demo) demo_filter.emplace(*this);

  // Visible connections with the group slot of their program instance.
  struct Group {
    std::size_t process = 0;
    std::size_t open = 0;
    std::size_t total = 0;
    std::size_t first = 0;  // offset of its connections in `members`
  };
  std::vector<Group> groups;
  std::unordered_map<std::size_t, std::size_t> slot_of;      // process index -> group slot
  std::vector<std::pair<std::size_t, std::size_t>> visible;  // (slot, connection index)
  visible.reserve(connections.size());

  for (std::size_t i = 0; i < connections.size(); ++i) {
    const Connection& c = connections[i];
    const bool open = c.is_open();
    if (!settings.show_closed && !open) continue;
    if (!settings.show_lan && is_local_ip(c.remote_ip)) continue;
    if (search && !matches(search->of(c), words)) continue;
    if (demo_filter && !demo_filter->shows(c.process)) continue;

    auto [it, added] = slot_of.try_emplace(c.process, groups.size());
    if (added) groups.push_back({c.process, 0, 0, 0});
    Group& g = groups[it->second];
    ++g.total;
    if (open) ++g.open;
    visible.emplace_back(it->second, i);
  }

  // Each group's connections in one flat list, in ascending index order.
  std::size_t offset = 0;
  for (Group& g : groups) {
    g.first = offset;
    offset += g.total;
  }
  std::vector<std::size_t> members(visible.size());
  {
    std::vector<std::size_t> fill(groups.size(), 0);
    for (auto [slot, index] : visible) members[groups[slot].first + fill[slot]++] = index;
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
  std::vector<ConnOrderKey> conn_keys;
  for (std::size_t slot : order) {
    const Group& g = groups[slot];
    rows.emplace_back(GroupRow{g.process, g.open, g.total});
    if (collapsed.contains(g.process)) continue;
    conn_keys.clear();
    for (std::size_t k = 0; k < g.total; ++k) {
      const std::size_t index = members[g.first + k];
      conn_keys.push_back(order_key(connections[index], index));
    }
    std::stable_sort(
        conn_keys.begin(), conn_keys.end(),
        [](const ConnOrderKey& x, const ConnOrderKey& y) { return key_is_less(x, y); });
    for (const ConnOrderKey& key : conn_keys) rows.emplace_back(ConnRow{key.index});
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
