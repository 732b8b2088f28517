#pragma once

// The Add Trace form ("gph_atf"): a name, up to four probes P1 to P4 of the sheet, an expression
// over them, the trace type and the axis. Its rules stand in ADDTRACESTATE, which the tests drive
// without a window: the types the graph allows, Digital and Noise using P1 alone (the expression
// then "P1"), the axes each type offers, the name following P1's probe while the user has not typed
// another, and the expression rebuilt from the probes chosen when it no longer matches them.

#include <string>
#include <vector>

#include "schematic/graphs/graph.h"

struct ADDTRACECHOICE {
    std::string name;
    std::string expression;
    OPERAND operands[4];
    int type = TRACETYPE_ANALOG;
    int axis = AXIS_LEFT;
};

class ADDTRACESTATE {
public:
    static constexpr int NAMEMAX = 50;
    static constexpr int EXPRESSIONMAX = 50;

    // The graph's allowed types and defaults; the probes the lists offer (key and display name).
    ADDTRACESTATE(const ADDTRACEINFO& info, std::vector<OPERAND> probes);

    void settype(int type);
    // Probe `index` of the list (-1: none) in operand slot 0 to 3.
    void setprobe(int slot, int index);
    void setname(const std::string& text) { choice.name = text.substr(0, NAMEMAX); }
    void setexpression(const std::string& text) { choice.expression = text.substr(0, EXPRESSIONMAX); }
    void setaxis(int axis) { choice.axis = axis; }

    int typeenabled(int type) const { return (allowed >> type) & 1; }
    int operandenabled(int slot) const { return slot == 0 || !singleoperand(); }
    int expressionenabled() const { return !singleoperand(); }
    int axisenabled(int axis) const;
    int probeof(int slot) const { return chosen[slot]; }
    const std::vector<OPERAND>& getprobes() const { return probes; }
    // What the form holds; a choice is taken only with a name and an expression.
    const ADDTRACECHOICE& getchoice() const { return choice; }
    int complete() const { return !choice.name.empty() && !choice.expression.empty(); }

private:
    int singleoperand() const { return choice.type == TRACETYPE_DIGITAL || choice.type == TRACETYPE_NOISE; }
    // The expression made of the chosen operands when it names others or leaves one out.
    void rebuildexpression();

    std::vector<OPERAND> probes;
    int allowed;
    int chosen[4] = { -1, -1, -1, -1 };
    ADDTRACECHOICE choice;
};

// The form's caption: the kind of trace it adds and the title of the graph the trace goes to, so
// that with several graphs on the sheet the user sees which one is current.
std::string addtracecaption(const ADDTRACEINFO& info, const GRAPH& graph);

// Runs the form for the graph, offering the current sheet's probes; 1 when the user
// confirmed a choice with a name and an expression (written to choice), else 0.
int addtraceform(GRAPH& graph, const ADDTRACEINFO& info, const std::vector<OPERAND>& probes, ADDTRACECHOICE& choice);
