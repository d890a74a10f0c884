// One frame of the check page showing a finished check with many addresses, drawn headless.
#include <benchmark/benchmark.h>

#include <memory>
#include <mutex>
#include <string>

#include "app/app.h"
#include "gui/headless.h"

namespace tarnwick {
namespace {

// A name answered through a CNAME with `entries` located addresses, the first 16 probed.
CheckState done_check(std::size_t entries) {
  CheckState s;
  s.query = "https://www.example.org/";
  s.target = CheckTarget{"www.example.org", "www.example.org", "https", std::nullopt, std::nullopt};
  s.aliases = {"www.cdn.example.net", "edge.cdn.example.net"};
  GeoInfo g;
  g.country = "Germany";
  g.country_code = "DE";
  g.region = "Hesse";
  g.city = "Frankfurt am Main";
  g.isp = "Example Carrier GmbH";
  g.org = "Example Cloud Services";
  g.as = "AS64500 Example Carrier GmbH";
  g.lat = 50.1109;
  g.lon = 8.6821;
  g.hosting = true;
  for (std::size_t i = 0; i < entries; ++i) {
    CheckEntry e;
    e.ip = IpAddr::v4(198, 51, std::uint8_t(100 + i / 256), std::uint8_t(i % 256));
    e.ttl = 300;
    if (i < 16) {
      e.ptr = ptr_state::Name{"edge-" + std::to_string(i) + ".cdn.example.net"};
      e.probe = ProbeResult{443, std::uint32_t(3 + i)};
    }
    e.geo = geo_state::Found{g};
    s.entries.push_back(std::move(e));
  }
  s.dns_ms = 12;
  s.done = true;
  return s;
}

void BM_CheckPageFrame(benchmark::State& state) {
  gui::HeadlessHarness harness;
  App app;
  app.lookups.cache = std::make_shared<LookupCache>();
  app.page = Page::Check;
  app.check_input = "https://www.example.org/";
  app.settings.recent_urls = {"https://www.example.org/", "example.net"};
  {
    std::lock_guard lock(app.check->mutex);
    app.check->state = done_check(static_cast<std::size_t>(state.range(0)));
  }
  const auto frame = [&](gui::Root& root) { app.ui(root); };
  harness.step(frame);  // fonts are baked in the first frames, grids settle in the second
  harness.step(frame);
  harness.step(frame);
  for (auto _ : state) harness.step(frame);
}
BENCHMARK(BM_CheckPageFrame)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tarnwick
