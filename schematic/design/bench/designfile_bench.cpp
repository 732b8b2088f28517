// Saving and loading the large design (largedesign.h) in memory (no zip).
#include <benchmark/benchmark.h>

#include "core/files/ramfile.h"
#include "schematic/design/bench/largedesign.h"
#include "schematic/design/designfile.h"
#include "schematic/objects/fileflags.h"

namespace {

using benchdesign::largedesign;
using benchdesign::peakmegabytes;

void BM_SaveDesign(benchmark::State& state)
{
    // largedesign resets and redraws the design on each call, so each benchmark starts from the
    // same sheets.
    DESIGN& design = largedesign();
    size_t size = 0;
    for (auto _ : state) {
        RAMFILE file;
        savedesign(design, file, 1, DESIGNVERSION);
        // Each iteration saves into a fresh RAMFILE; only the last size is reported.
        size = static_cast<size_t>(file.length);
    }
    state.counters["bytes"] = static_cast<double>(size);
    state.counters["peak_MB"] = peakmegabytes();
}
BENCHMARK(BM_SaveDesign)->Unit(benchmark::kMillisecond);

void BM_LoadDesign(benchmark::State& state)
{
    DESIGN& design = largedesign();
    RAMFILE file;
    // Saving once, before the timed loop, leaves only the loading measured, each iteration
    // reloading the same file into the same design.
    savedesign(design, file, 1, DESIGNVERSION);
    for (auto _ : state) {
        if (loaddesign(design, file) != LOAD_DONE)
            state.SkipWithError("the design did not load");
    }
    // The count is taken after the last load, over every circuit's objects and wires.
    int objects = 0;
    for (CCT_ENTRY* circuit : design.getcircuits())
        objects += circuit->objects.count() + circuit->wires.count();
    state.counters["objects"] = objects;
    state.counters["peak_MB"] = peakmegabytes();
}
BENCHMARK(BM_LoadDesign)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
