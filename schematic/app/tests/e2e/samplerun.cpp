#include "schematic/app/tests/e2e/samplerun.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "schematic/app/graphcommands/tavigraphcommands.h"
#include "schematic/app/run/tavirun.h"
#include "schematic/app/taviapp.h"
#include "schematic/app/tests/e2e/counter.h"
#include "schematic/graphs/graph.h"
#include "schematic/graphs/trace.h"

namespace e2e {

namespace {

// Where the gain in dB falls through -3 dB between two samples; 0 when it never does.
double corner(const ATRACE& gain)
{
    const double target = -10 * std::log10(2.0);
    for (int i = 1; i < gain.getrun(0).count; ++i) {
        const double f0 = gain.samplex(0, i - 1), f1 = gain.samplex(0, i);
        const double g0 = gain.sampley(0, i - 1), g1 = gain.sampley(0, i);
        if (g0 >= target && g1 < target)
            return std::exp(std::log(f0) + (target - g0) / (g1 - g0) * (std::log(f1) - std::log(f0)));
    }
    return 0;
}

} // namespace

void simulatesample(TAVIAPP& editor, std::ostream& out)
{
    // The run's fetch may change the list (a graph's window): the graphs are taken first.
    const std::vector<GRAPH*> graphs = graphlist();
    out << "graphs=" << graphs.size() << '\n';
    for (size_t n = 0; n < graphs.size(); ++n) {
        GRAPH& graph = *graphs[n];
        // The graph made current, the results it was shipped with cleared, then Graph > Simulate
        // Graph: what the traces hold is this run's.
        currentgraph() = &graph;
        editor.getgraphcommands().graph_clear();
        editor.getrun().graph_simulate();
        const std::string key = "graph." + std::to_string(n + 1) + ".";
        int empty = 0;
        for (int t = 0; t < graph.numtraces(); ++t)
            empty += graph.gettrace(t)->numruns() == 0 || graph.gettrace(t)->getrun(0).count == 0;
        out << key << "title=" << graph.gettitle() << '\n'
            << key << "traces=" << graph.numtraces() << '\n'
            << key << "empty=" << empty << '\n'
            << key << "logged=" << (graph.getlog().find("Results written") != std::string::npos) << '\n';
        std::string log = graph.getlog();
        std::replace(log.begin(), log.end(), '\n', '|');
        out << key << "log=" << log << '\n';
        if (graph.isfrequency() && graph.numtraces())
            if (const auto* gain = dynamic_cast<const ATRACE*>(graph.gettrace(0)); gain && gain->numruns())
                out << "corner=" << corner(*gain) << '\n';
        if (graph.numtraces() && dynamic_cast<DTRACE*>(graph.gettrace(0)))
            measurecounter(graph, out);
    }
}

} // namespace e2e
