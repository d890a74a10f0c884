#pragma once
#include <cstddef>
#include <string>

namespace tarnwick {

struct App;

// What the status bar counts, over the monitor's whole connection list (neither the filter
// nor the closed-connection and demo settings of the table change them).
struct StatusCounts {
  std::size_t programs_online = 0;      // program instances with a counted open connection
  std::size_t active_destinations = 0;  // counted open connections
  std::size_t seen_since_start = 0;     // counted connections, open or closed
  std::string start_clock;              // when the monitor began counting, "hh:mm:ss"
};

// A connection counts unless it goes to the local network and those are hidden.
StatusCounts status_counts(const App& app);

}  // namespace tarnwick
