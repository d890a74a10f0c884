// Baking the program's fonts: every family in every size the interface uses, at the display
// scale, from the system's font files.
#include <benchmark/benchmark.h>

#include "gui/headless.h"
#include "gui/theme.h"

namespace {

using namespace tarnwick::gui;

void BM_FontAtlasBuild(benchmark::State& state) {
  HeadlessHarness::Options options;
  options.pixels_per_point = static_cast<float>(state.range(0)) / 100;
  HeadlessHarness h(options);
  FontDefinitions defs = program_fonts(system_font_loader());
  const auto empty = [](Root&) {};
  for (auto _ : state) {
    h.context().set_fonts(defs);  // the next frame bakes everything again
    h.step(empty);
  }
  const Vec2 atlas = h.font_atlas_size();
  state.counters["families_x_sizes"] = static_cast<double>(interface_fonts().size());
  state.counters["atlas_w"] = atlas.x;
  state.counters["atlas_h"] = atlas.y;
}
BENCHMARK(BM_FontAtlasBuild)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

// Reading the font files and building the font set, without baking.
void BM_FontLoad(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(program_fonts(system_font_loader()));
}
BENCHMARK(BM_FontLoad)->Unit(benchmark::kMillisecond);

}  // namespace
