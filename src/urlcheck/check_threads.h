#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "base/ip_addr.h"
#include "gui/context.h"
#include "urlcheck/check_calls.h"
#include "urlcheck/check_state.h"

namespace tarnwick {

// The check thread: parses `query`, resolves it, publishes the entries and waits for the
// location thread and the probe threads it starts. `geo_online` and `german` are the
// settings at the start of the check.
void run_check(std::string query, CheckHandle state, gui::Context gui, bool geo_online, bool german,
               const CheckCalls& calls = {});

// Locates `addresses` in one request and fills in every entry still waiting for a location.
void check_geo_thread(std::vector<IpAddr> addresses, CheckHandle state, gui::Context gui,
                      std::string query, bool german, const CheckCalls& calls = {});

// Asks the reverse name of `address`, then probes its TCP `port`.
void check_probe_thread(IpAddr address, std::uint16_t port, CheckHandle state, gui::Context gui,
                        std::string query, const CheckCalls& calls = {});

}  // namespace tarnwick
