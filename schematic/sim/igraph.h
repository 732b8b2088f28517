#pragma once

// What the simulation host asks of a graph while it builds the netlist of a run and after the run:
// the probes its traces need, the analysis it wants written into the netlist's design properties,
// and the fetch of the results into its traces.

#include <istream>
#include <span>

class DIDX;
class NETLIST;
class PARTITION;

class IGRAPH {
public:
    virtual ~IGRAPH() = default;

    virtual int isinteractive() = 0;
    // Non-zero when a conformance graph holds results to compare a run with.
    virtual int conformancecheck() = 0;
    // Adds the probe key of every used operand of every trace; the "Always simulate" flag.
    virtual int getprobes(DIDX& keys) = 0;
    // The set-up of an operating-point run, and of the graph's own analysis. runflags belongs to
    // the caller; only the interactive kind changes it.
    virtual void writedcop(NETLIST& netlist, int& runflags) = 0;
    virtual void writeanalysis(NETLIST& netlist, int& runflags) = 0;
    // Pulls the run's results into the traces and keeps the log text (log may be null).
    virtual void fetchresults(std::span<PARTITION* const> partitions, std::istream* log) = 0;
    // The graph's simulation log, or null when it holds none.
    virtual const char* getlog() = 0;
};
