/*
 * Runs an address check on its own detached thread, which owns the query, state handle and context
 * moved into it.
 */
#include "app/check_starter.h"

#include <thread>
#include <utility>

#include "urlcheck/check_threads.h"

namespace tarnwick {

void start_check_thread(CheckStart start) {
  std::thread([start = std::move(start)]() mutable {
    run_check(std::move(start.query), std::move(start.state), std::move(start.gui),
              start.geo_online, start.german);
  }).detach();
}

}  // namespace tarnwick
