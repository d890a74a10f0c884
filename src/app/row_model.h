#pragma once
#include <cstddef>
#include <span>

#include "app/app.h"

namespace tarnwick {

// A program group of the table: a process index and its connections that passed the filters.
struct RowGroup {
  std::size_t process = 0;
  std::span<const std::size_t> connections;
};

// True when group a goes before group b: groups with open connections first, then by
// lower-cased program name, then by process id.
bool group_is_less(const App& app, const RowGroup& a, const RowGroup& b);

// True when connection x goes before connection y of the same group: open before closed,
// then the later last sighting, then the earlier first sighting.
bool connection_is_less(const Connection& x, const Connection& y);

}  // namespace tarnwick
