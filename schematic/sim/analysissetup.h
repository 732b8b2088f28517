#pragma once

// The analysis set-up each graph kind writes into the netlist's design properties: the keys, their
// formats and their order are what the simulator reads. The netlist keeps the first value given to
// a name, so what is written first wins; the graph's "OPTIONS" and "USER" blocks come last (a USER
// entry overriding an OPTIONS entry of the same name).

#include <string>
#include <utility>
#include <vector>

class GRAPH;
class NETLIST;
struct ANIMSETTINGS;

// Adds pairs to the netlist's design properties and remembers them in the order given.
class SETUPWRITER {
public:
    explicit SETUPWRITER(NETLIST& target)
        : netlist(target)
    {
    }

    void add(const char* name, const char* value);
    void format(const char* name, const char* fmt, ...) __attribute__((format(printf, 3, 4)));
    // Whether the netlist's design properties hold the name.
    bool has(const char* name) const;

    NETLIST& netlist;
    std::vector<std::pair<std::string, std::string>> written;
};

// Interactive runs: the flag the set-up adds to the run flags; the design's animation-options
// word goes into their upper half.
constexpr int RUNFLAG_INTERACTIVE = 0x10;

// The kind's analysis set-up. animation: the design's settings (an interactive graph's TMAX and
// run flags).
void writeanalysis(GRAPH& graph, SETUPWRITER& out, const ANIMSETTINGS& animation, int& runflags);
// The set-up of an operating-point run: SIMTYPE=OP first, so that it stays.
void writedcop(GRAPH& graph, SETUPWRITER& out, const ANIMSETTINGS& animation, int& runflags);
// The graph's OPTIONS block, then its USER block over it, in name order.
void writeoptions(GRAPH& graph, SETUPWRITER& out);
