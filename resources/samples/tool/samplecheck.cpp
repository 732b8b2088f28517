/*
 * Simulates each built graph in turn and judges the result. checkgraphs numbers the graphs from 1
 * and hands each to checkgraph. checkgraph writes the graph's analysis and probes into a fresh
 * netlist and compiles the design into it under a partition named after that number. It then runs
 * the netlist, opens the results files the run's log names, and fetches them into the graph's
 * traces before testing ranges and claims. The first failing graph ends the check, and checkgraphs
 * puts its number and title before the complaint. module_paths and the RESULTS variable are
 * process-wide and are set again for each graph.
 */
#include "resources/samples/tool/samplecheck.h"

#include <cstdlib>
#include <memory>
#include <sstream>

#include "core/containers/didx.h"
#include "core/text/strutil.h"
#include "platform/hulvane/librarypaths.h"
#include "platform/hulvane/netlist.h"
#include "platform/hulvane/results/partition.h"
#include "platform/win/pathboundary.h"
#include "resources/libraries/tool/devicerun.h"
#include "schematic/design/design.h"
#include "schematic/graphs/graph.h"
#include "schematic/graphs/trace.h"
#include "schematic/objects/netlistwords.h"
#include "schematic/sim/graphrun.h"

namespace {

// The run's log puts this marker before each results file it wrote; the file's name runs from the
// marker to the next single quote.
constexpr char RESULTSLINE[] = "#I:Results written to '";

// The netlist log's warnings and errors, a line each.
std::string compilecomplaints(const NETLIST& netlist)
{
    std::string said;
    for (const NETLOG::LINE& line : netlist.log.lines())
        if (line.kind != NETLOG::INFO)
            said += line.text + "\n";
    return said;
}

// The results files the run's log names, opened; the partition is the file's name.
std::vector<std::unique_ptr<PARTITION>> openresults(const std::string& log)
{
    std::vector<std::unique_ptr<PARTITION>> opened;
    // Each search starts one past the last marker, so every marker is visited once; a name with no
    // closing quote ends the scan.
    for (size_t at = log.find(RESULTSLINE); at != std::string::npos; at = log.find(RESULTSLINE, at + 1)) {
        // sizeof counts the array's terminating NUL, hence the one taken off to land on the name's
        // first character.
        const size_t begin = at + sizeof RESULTSLINE - 1;
        const size_t end = log.find('\'', begin);
        if (end == std::string::npos)
            break;
        std::string name = log.substr(begin, end - begin);
        // Keeps the last path element and drops the extension: "out/GRAPH2.dat" gives "GRAPH2";
        // with no separator, npos + 1 wraps to 0 and the whole name is kept.
        name = name.substr(name.find_last_of("/\\") + 1);
        name = name.substr(0, name.rfind('.'));
        auto partition = std::make_unique<PARTITION>(name.c_str());
        // A file whose header does not open is skipped without complaint; the traces it would have
        // filled are caught below as having no results.
        if (partition->open(PARTITION::MODE_READHEADER))
            opened.push_back(std::move(partition));
    }
    return opened;
}

// The first value of the trace outside the range, told in complaint.
bool withinrange(const GRAPH& graph, const TRACERANGE& range, std::string& complaint)
{
    // Only the first analog trace with the range's name is checked, and only its first run; a
    // digital trace of that name counts as missing.
    for (int t = 0; t < graph.numtraces(); ++t) {
        const auto* trace = dynamic_cast<const ATRACE*>(graph.gettrace(t));
        if (!trace || range.trace != trace->getname())
            continue;
        for (int i = 0; i < trace->getrun(0).count; ++i) {
            const double value = trace->sampley(0, i);
            if (value < range.low || value > range.high) {
                std::ostringstream told;
                told << "the trace " << range.trace << " leaves " << range.low << " to " << range.high << ": "
                     << value << " at " << trace->samplex(0, i);
                complaint = told.str();
                return false;
            }
        }
        return true;
    }
    complaint = "the graph has no analog trace " + range.trace;
    return false;
}

bool checkgraph(const SAMPLEGRAPH& sample, int index, const std::string& simrun, const std::string& models,
    const std::string& folder, std::string& complaint, std::vector<std::string>* findings)
{
    GRAPH& graph = *sample.graph;
    DESIGN& design = getdesign();
    GRAPHRUN run(graph, design.animation);
    NETLIST netlist;
    int runflags = 0;
    DIDX probes;
    run.getprobes(probes);
    probes.zap(); // the keys are copies the caller owns
    run.writeanalysis(netlist, runflags);
    // GRAPH1, GRAPH2 and so on, one partition per graph, because the index from checkgraphs starts
    // at 1.
    const std::string partition = "GRAPH" + std::to_string(index);
    netlist.fmtdprop("PARTITION", "%s", partition.c_str());
    // The model folder goes into the process-wide library path, cut to fit LIBRARYPATHSIZE, before
    // compiling so that model files are found there.
    strnzcpy(module_paths, towindowspath(models).c_str(), LIBRARYPATHSIZE - 1);
    design.compilenetlist(&netlist, KIND_SIMULATION, OPT_CURRENTROOT | OPT_DESCEND | OPT_PROBEELEMENTS, 1, 1);
    netlist.setdesignname(partition.c_str());
    // A warning fails the graph just as an error does; only INFO lines are let through.
    if (const std::string said = compilecomplaints(netlist); !said.empty()) {
        complaint = "the design does not compile cleanly:\n" + said;
        return false;
    }
    // Each run's results in the folder, where the partitions are found again.
    setenv("RESULTS", folder.c_str(), 1);
    const DEVICERUN ran = runfinishednetlist(netlist, simrun, models, folder);
    if (!ran.accepted) {
        complaint = "the simulator refuses it:\n" + ran.output;
        return false;
    }
    // The raw pointers borrow from opened, which must stay alive until fetchresults has read them.
    std::vector<std::unique_ptr<PARTITION>> opened = openresults(ran.output);
    std::vector<PARTITION*> partitions;
    for (auto& each : opened)
        partitions.push_back(each.get());
    std::istringstream log(ran.output);
    run.fetchresults(partitions, &log);
    if (!graph.numtraces()) {
        complaint = "the graph has no traces";
        return false;
    }
    for (int t = 0; t < graph.numtraces(); ++t) {
        const TRACE* trace = graph.gettrace(t);
        // A trace with no run, or with fewer than two samples, counts as having no results; the
        // whole run's output is quoted so the cause can be seen.
        if (!trace->numruns() || trace->getrun(0).count < 2) {
            complaint = std::string("the trace ") + trace->getname() + " got no results:\n" + ran.output;
            return false;
        }
    }
    for (const TRACERANGE& range : sample.ranges)
        if (!withinrange(graph, range, complaint))
            return false;
    for (const SAMPLECLAIM& claim : sample.claims) {
        std::string found;
        const bool holds = checkclaim(graph, claim, found);
        // A finding is recorded for each claim checked up to and including the one that fails.
        if (findings)
            findings->push_back(claim.text + ": found " + found);
        if (!holds) {
            complaint = "the claim \"" + claim.text + "\" of line " + std::to_string(claim.line)
                + " does not hold: found " + found;
            return false;
        }
    }
    return true;
}

} // namespace

bool checkgraphs(const std::vector<SAMPLEGRAPH>& graphs, const std::string& simrun, const std::string& models,
    const std::string& folder, std::string& complaint, std::vector<std::string>* findings)
{
    for (size_t i = 0; i < graphs.size(); ++i) {
        if (!checkgraph(graphs[i], int(i + 1), simrun, models, folder, complaint, findings)) {
            complaint
                = "graph " + std::to_string(i + 1) + " (" + graphs[i].graph->gettitle() + "): " + complaint;
            return false;
        }
    }
    return true;
}
