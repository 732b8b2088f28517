#include "schematic/sim/graphfetch.h"

#include "core/text/format.h"
#include "platform/hulvane/results/partition.h"
#include "schematic/graphs/graphkinds.h"
#include "schematic/sim/tracefetch.h"

using namespace tavi;

namespace {

std::string timetext(double t)
{
    return fmtval(t, 3, 0, nullptr);
}

// The first time, from 0 up to the stop, at which the two digital traces' states differ, each
// trace stepped through at its own sample times and the other's; false when they agree.
bool firstmismatch(DTRACE& now, DTRACE& before, double stop, double& at)
{
    for (double t = 0;;) {
        if (now.statetext(t) != before.statetext(t)) {
            at = t;
            return true;
        }
        if (t >= stop)
            return false;
        double next = stop;
        now.nextx(0, t, next);
        before.nextx(0, t, next);
        t = next;
    }
}

// The earliest difference of the two lists' digital traces (the first in list order among those
// at the same time), logged, with cursor 0 placed on it; empty when there is none.
std::string firstdifference(GRAPH& graph, const std::vector<std::unique_ptr<TRACE>>& stored)
{
    const double stop = graph.getstop();
    int found = -1;
    double earliest = 0;
    for (int i = 0; i < graph.numtraces(); ++i) {
        TRACE* trace = graph.gettrace(i);
        TRACE* old = stored[size_t(i)].get();
        if (trace->getkind() != TRACE_DIGITAL || old->getkind() != TRACE_DIGITAL)
            continue;
        double at = 0;
        if (firstmismatch(*static_cast<DTRACE*>(trace), *static_cast<DTRACE*>(old), stop, at)
            && (found < 0 || at < earliest)) {
            found = i;
            earliest = at;
        }
    }
    if (found < 0)
        return {};
    auto* trace = static_cast<DTRACE*>(graph.gettrace(found));
    const std::string now = trace->statetext(earliest);
    const std::string before = static_cast<DTRACE*>(stored[size_t(found)].get())->statetext(earliest);
    graph.setcursor(0, earliest, trace, 0);
    graph.clearcursor(1);
    return "#W:Data mismatch at time " + timetext(earliest) + " in trace '" + trace->getname() + "'.\n"
        + "#D:Data signatures were '" + now + "' and '" + before + "'.\n";
}

} // namespace

int checkconformance(GRAPH& graph, std::string& log)
{
    auto& conformance = static_cast<CONFORMANCE&>(graph);
    const auto& stored = conformance.stored;
    bool consistent = true;
    if (size_t(graph.numtraces()) != stored.size()) {
        log += "#W:Number of traces differs from stored results.\n";
        consistent = false;
    } else if (!stored.empty()) {
        const std::string difference = firstdifference(graph, stored);
        log += difference;
        consistent = difference.empty();
    }
    // The verdict stands apart from the lines that led to it; a graph without stored results has
    // none to give.
    if (!stored.empty())
        log += consistent
            ? "\n#I:Conformance analysis completed - new and previous results are consistent.\n"
            : "\n#E:Conformance analysis FAILED - new and previous results are not consistent!\n";
    return consistent;
}

void fetchresults(GRAPH& graph, std::span<PARTITION* const> partitions, const std::string& log)
{
    // The last run's samples go first, so that the new ones fill the pages they held, and no trace
    // left unfetched shows them beside the new run's.
    for (int i = 0; i < graph.numtraces(); ++i)
        graph.gettrace(i)->freeruns();
    // Each run is read once for all the channels the traces ask for.
    for (PARTITION* partition : partitions)
        for (int i = 0; partition && i < graph.numtraces(); ++i)
            for (int k = 0; k < 4; ++k)
                if (const std::string& key = graph.gettrace(i)->getoperand(k).key; !key.empty())
                    partition->prefetch(key.c_str());
    RESULTSFETCH fetch { partitions };
    std::string removed;
    for (int i = 0; i < graph.numtraces();) {
        TRACE* trace = graph.gettrace(i);
        if (fetchtrace(graph, *trace, fetch)) {
            ++i;
            continue;
        }
        if (fetch.aborted)
            break;
        // A trace that vanishes without a word looks like a run that went wrong.
        removed += std::string("#W:Trace '") + trace->getname()
            + "' has no results in this run (its probe is not in the simulated circuit); it is taken off the "
              "graph.\n";
        graph.deletetrace(trace);
    }
    for (PARTITION* partition : partitions)
        if (partition)
            partition->endprefetch();
    graph.autoscale();
    if (graph.classbyte() == GRAPH_FOURIER)
        static_cast<FOURIER&>(graph).followfundamental();
    graph.setlayoutdirty();
    std::string text = log + removed;
    if (graph.classbyte() == GRAPH_CONFORMANCE && !static_cast<CONFORMANCE&>(graph).stored.empty())
        checkconformance(graph, text);
    graph.setlog(text);
}
