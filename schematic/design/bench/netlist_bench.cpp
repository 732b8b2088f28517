// Compiling the netlist of the large design (largedesign.h): every sheet selected and its
// objects and wires entered, the nets joined, named and validated.
#include <benchmark/benchmark.h>

#include "platform/hulvane/netlist.h"
#include "schematic/design/bench/largedesign.h"
#include "schematic/objects/netlistwords.h"

namespace {

void BM_CompileNetlist(benchmark::State& state)
{
    DESIGN& design = benchdesign::largedesign();
    size_t nets = 0;
    size_t elements = 0;
    for (auto _ : state) {
        NETLIST netlist;
        design.compilenetlist(&netlist, 2, OPT_CURRENTROOT | OPT_DESCEND, 1, 1);
        nets = netlist.nets().size();
        elements = netlist.elements().size();
    }
    state.counters["nets"] = static_cast<double>(nets);
    state.counters["elements"] = static_cast<double>(elements);
    state.counters["peak_MB"] = benchdesign::peakmegabytes();
}
BENCHMARK(BM_CompileNetlist)->Unit(benchmark::kMillisecond);

} // namespace
