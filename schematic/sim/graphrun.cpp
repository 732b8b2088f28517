/*
 * Serves one graph to the simulation host through IGRAPH. It answers the graph's kind, gathers its
 * traces' probe keys and writes its set-up through SETUPWRITER; after the run it pulls the results
 * and the log into the graph.
 */
#include "schematic/sim/graphrun.h"

#include <iterator>
#include <string>
#include <vector>

#include "core/containers/didx.h"
#include "schematic/graphs/audio.h"
#include "schematic/graphs/graphkinds.h"
#include "schematic/sim/analysissetup.h"
#include "schematic/sim/graphfetch.h"

using namespace tavi;

int GRAPHRUN::isinteractive()
{
    return graph.classbyte() == GRAPH_INTERACTIVE;
}

int GRAPHRUN::conformancecheck()
{
    return graph.classbyte() == GRAPH_CONFORMANCE && !static_cast<CONFORMANCE&>(graph).stored.empty();
}

// Probe keys from every trace are gathered into one list, and each is then handed to addmissing.
// The return value is the graph's always-simulate flag, not a count of keys.
int GRAPHRUN::getprobes(DIDX& keys)
{
    std::vector<std::string> probes;
    for (int i = 0; i < graph.numtraces(); ++i)
        graph.gettrace(i)->getprobes(probes);
    for (const std::string& key : probes)
        keys.addmissing(key.c_str());
    return graph.alwayssimulate;
}

void GRAPHRUN::writedcop(NETLIST& netlist, int& runflags)
{
    SETUPWRITER out(netlist);
    ::writedcop(graph, out, animation, runflags);
}

void GRAPHRUN::writeanalysis(NETLIST& netlist, int& runflags)
{
    SETUPWRITER out(netlist);
    ::writeanalysis(graph, out, animation, runflags);
}

// The whole log stream is read into a string before anything else is done with it.
void GRAPHRUN::fetchresults(std::span<PARTITION* const> partitions, std::istream* log)
{
    std::string text;
    if (log)
        text.assign(std::istreambuf_iterator<char>(*log), std::istreambuf_iterator<char>());
    // A run that wrote no results (it failed to start) leaves the traces as they were: only its
    // log, which says why, is kept.
    if (partitions.empty())
        graph.setlog(text);
    else
        ::fetchresults(graph, partitions, text);
    // onresults runs only when partitions exist, while the change mark and the redraw happen in
    // both cases.
    if (!partitions.empty() && graph.classbyte() == GRAPH_AUDIO)
        static_cast<AUDIO&>(graph).onresults();
    graph.setflags(OBJ_CHANGED);
    graph.redrawinwindow();
}

// Returns null rather than an empty string when the graph holds no log.
const char* GRAPHRUN::getlog()
{
    return graph.getlog().empty() ? nullptr : graph.getlog().c_str();
}
