#pragma once

// A graph as the simulation host sees it during one run (IGRAPH): bound to the graph and to the
// design's animation settings, which an interactive graph's set-up reads.

#include "schematic/sim/igraph.h"

class GRAPH;
struct ANIMSETTINGS;

class GRAPHRUN : public IGRAPH {
public:
    GRAPHRUN(GRAPH& graph, const ANIMSETTINGS& animation)
        : graph(graph)
        , animation(animation)
    {
    }

    int isinteractive() override;
    int conformancecheck() override;
    int getprobes(DIDX& keys) override;
    void writedcop(NETLIST& netlist, int& runflags) override;
    void writeanalysis(NETLIST& netlist, int& runflags) override;
    void fetchresults(std::span<PARTITION* const> partitions, std::istream* log) override;
    const char* getlog() override;

private:
    GRAPH& graph;
    const ANIMSETTINGS& animation;
};
