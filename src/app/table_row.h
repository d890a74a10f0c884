#pragma once
#include <cstddef>
#include <variant>

namespace tarnwick {

// The header row of one program instance: counts of its connections that passed the filters.
struct GroupRow {
  std::size_t process = 0;
  std::size_t open = 0;
  std::size_t total = 0;
  friend bool operator==(const GroupRow&, const GroupRow&) = default;
};

// The row of one connection, by its index in the monitor's list.
struct ConnRow {
  std::size_t index = 0;
  friend bool operator==(const ConnRow&, const ConnRow&) = default;
};

// One visible row of the connection table.
using TableRow = std::variant<GroupRow, ConnRow>;

}  // namespace tarnwick
