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

// The first difference of the two lists' digital states at the times given; empty when none.
std::string firstdifference(GRAPH& graph, const std::vector<std::unique_ptr<TRACE>>& stored, double tnew, double told)
{
    for (int i = 0; i < graph.numtraces(); ++i) {
        TRACE* trace = graph.gettrace(i);
        TRACE* old = stored[size_t(i)].get();
        if (trace->getkind() != TRACE_DIGITAL || old->getkind() != TRACE_DIGITAL)
            continue;
        const std::string now = static_cast<DTRACE*>(trace)->statetext(tnew);
        const std::string before = static_cast<DTRACE*>(old)->statetext(told);
        if (now == before)
            continue;
        std::string text = tnew == told ? "#W:Data mismatch at time " + timetext(tnew)
                                        : "#W:Data mismatch at times " + timetext(tnew) + ", " + timetext(told);
        text += std::string(" in trace '") + trace->getname() + "'.\n";
        text += "#D:Data signatures were '" + now + "' and '" + before + "'.\n";
        graph.setcursor(0, tnew, trace, 0);
        if (tnew == told)
            graph.clearcursor(1);
        else
            graph.setcursor(1, told, trace, 0);
        return text;
    }
    return {};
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
        const double stop = graph.getstop();
        double tnew = 0;
        double told = 0;
        for (;;) {
            const std::string difference = firstdifference(graph, stored, tnew, told);
            if (!difference.empty()) {
                log += difference;
                consistent = false;
                break;
            }
            if (tnew >= stop && told >= stop)
                break;
            double nextnew = stop;
            double nextold = stop;
            graph.gettrace(0)->nextx(0, tnew, nextnew);
            stored[0]->nextx(0, told, nextold);
            tnew = nextnew;
            told = nextold;
        }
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
    graph.setlayoutdirty();
    std::string text = log + removed;
    if (graph.classbyte() == GRAPH_CONFORMANCE && !static_cast<CONFORMANCE&>(graph).stored.empty())
        checkconformance(graph, text);
    graph.setlog(text);
}
