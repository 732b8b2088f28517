// The probe selector's walk over the design bench's large design (50 sheets, 5,000 components, a
// probe on every tenth): every sheet selected and its objects asked for their probe names, as a
// probe list fills. It is to stay under 50 ms (figure in schematic/README.md).
#include <benchmark/benchmark.h>

#include "schematic/design/bench/largedesign.h"
#include "schematic/dialogs/probelist.h"
#include "schematic/objects/objectlist.h"

namespace {

// Made once: the large design is drawn afresh at each call, and the benchmark's function runs more
// than once.
DESIGN& probeddesign()
{
    static DESIGN& design = []() -> DESIGN& {
        DESIGN& made = benchdesign::largedesign();
        int count = 0;
        for (SHEET* sheet = made.walkfirstsheet(1, 0, 1); sheet; sheet = made.walknextsheet())
            for (BASE* item = getobjectlist()->first(); item; item = item->getnext())
                if (auto* part = dynamic_cast<COMPONENT*>(item); part && count++ % 10 == 0)
                    part->getprops().settext(("PROBENAME=P" + std::to_string(count) + "\n").c_str());
        return made;
    }();
    return design;
}

void BM_ProbeListOfTheLargeDesign(benchmark::State& state)
{
    DESIGN& design = probeddesign();
    size_t listed = 0;
    for (auto _ : state)
        listed = listprobes(design, PROBESEL_PROBES | PROBESEL_WITHNONE).size();
    state.counters["probes"] = double(listed);
}
BENCHMARK(BM_ProbeListOfTheLargeDesign)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
