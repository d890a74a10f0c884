/*
 * Tallies the status bar's numbers in one pass over the monitor's connections, where each total
 * counts within the one before it: seen, then open, then distinct programs.
 */
#include "app/ui/status_counts.h"

#include <vector>

#include "app/app.h"
#include "app/display_texts.h"
#include "net/address_class.h"

namespace tarnwick {

StatusCounts status_counts(const App& app) {
  StatusCounts out;
  const bool show_lan = app.settings.show_lan;
  std::vector<bool> online(app.monitor.processes.size(), false);  // per program instance
  for (const Connection& c : app.monitor.connections) {
    if (!show_lan && is_local_ip(c.remote_ip)) continue;
    ++out.seen_since_start;
    if (c.sockets.empty()) continue;
    ++out.active_destinations;
    // A process index beyond the process list grows the flags, so the access below stays in
    // bounds.
    if (c.process >= online.size()) online.resize(c.process + 1, false);
    if (!online[c.process]) {
      online[c.process] = true;
      ++out.programs_online;
    }
  }
  out.start_clock = clock_text(app, app.monitor.started);
  return out;
}

}  // namespace tarnwick
