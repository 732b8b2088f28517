#include "host/zmvdebug/simrunner.h"

#include <cstdlib>
#include <cstring>
#include <sstream>

#include "core/containers/didx.h"
#include "core/containers/dpa.h"
#include "host/zmvdebug/logsummary.h"
#include "host/zmvdebug/runresults.h"
#include "host/zmvdebug/zmvdebug.h"
#include "platform/hulvane/librarypaths.h"
#include "platform/hulvane/netgen.h"
#include "platform/hulvane/netlist.h"
#include "platform/hulvane/results/partition.h"
#include "schematic/app/taviinterfaces.h"
#include "schematic/design/simsettings.h"
#include "schematic/objects/netlistwords.h"
#include "schematic/sim/igraph.h"

namespace {

// The netlist log's lines in the simulator's log form ("#E:", "#W:", "#I:" and the text), the mark
// in place of the line's own word for its kind.
std::string netlistlog(const NETLIST& netlist)
{
    std::string text;
    for (const NETLOG::LINE& line : netlist.log.lines()) {
        const char kind = line.kind == NETLOG::ERROR ? 'E' : line.kind == NETLOG::WARNING ? 'W' : 'I';
        std::string said = line.text;
        for (const char* word : { "WARNING: ", "ERROR: " })
            if (said.rfind(word, 0) == 0)
                said.erase(0, std::strlen(word));
        text += std::string("#") + kind + ":" + said + "\n";
    }
    return text;
}

} // namespace

IMODULE* SIMRUNNER::queryinterface(unsigned id)
{
    return id == IID_SIMRUNNER ? this : host.queryinterface(id);
}

int SIMRUNNER::attachtarget(IDEBUGTARGET* value)
{
    target = value;
    return target != nullptr;
}

int SIMRUNNER::attachdesign(IDEBUGTARGET* value)
{
    // The module compiles the netlist through its netlist server.
    design = value && value->queryinterface(IID_NETSERVER) ? value : nullptr;
    return design != nullptr;
}

bool SIMRUNNER::interactive() const
{
    if (!target)
        return false;
    return graph ? mode == 0 && graph->isinteractive() : mode == 1;
}

int SIMRUNNER::compile(NETLIST& netlist, std::string& log)
{
    int runflags = 0;
    int options = OPT_CURRENTROOT | OPT_DESCEND | OPT_PROBEELEMENTS;
    if (graph && mode == 0) {
        DIDX probes;
        graph->getprobes(probes);
        probes.zap(); // the keys are copies the caller owns
        graph->writeanalysis(netlist, runflags);
    }
    if (interactive()) {
        // The interactive run: live instruments, and probes on what the animation shows. A TMAX
        // the graph wrote stays: the netlist keeps a property's first value.
        options |= OPT_REALTIME | OPT_LIVEINSTRUMENTS;
        const int animation = target->getanimflags();
        // A wire's current is measured only in a wire split in two; colours need no split.
        if (animation & ANIM_WIREARROWS)
            options |= OPT_SPLITPROBES;
        else if (animation & ANIM_WIRECOLOURS)
            options |= OPT_WIREPROBES;
        if (animation & ANIM_PINSTATES)
            options |= OPT_PINPROBES;
        netlist.fmtdprop("TMAX", "%g", target->getmaxspicestep());
    } else if (!graph || mode != 0) {
        netlist.fmtdprop("SIMTYPE", "%s", "OP");
    }
    netlist.fmtdprop("PARTITION", "%s", PARTITIONNAME);
    auto* server = static_cast<INETSERVER*>(design->queryinterface(IID_NETSERVER));
    const int compiled = server->compile(&netlist, KIND_SIMULATION, options, 1, 1);
    log += netlistlog(netlist);
    if (!compiled)
        log += "#E:The netlist has errors; the simulation did not start.\n";
    return compiled;
}

int SIMRUNNER::runkept(GDPA<PARTITION>& kept, int flag)
{
    return run(kept, flag);
}

int SIMRUNNER::run(GDPA<PARTITION>& partitions, int flag)
{
    std::string log;
    NETLIST netlist;
    result = 3;
    // The kernel finds the SPICE model files that parts name along MODELS: the program's model
    // folders, as the netlist compilation finds the model files of its parts.
    if (*module_paths)
        setenv("MODELS", module_paths, 1);
    if (design && compile(netlist, log)) {
        const std::string file = host.getresultsfolder() + "/" + NETLISTNAME;
        if (!net_gen(netlist, file.c_str(), NETFORMAT_SDF, TARGETKIND::OWNFILE))
            log += "#E:The netlist file '" + file + "' could not be written.\n";
        else if (interactive())
            // A graph that set a stop time gets the run's results when the run ends.
            result = host.runrealtime(file, netlist, *target, log, netlist.dprops["TSTOP"] ? graph : nullptr);
        else
            result = host.runbatch(file, log);
    }
    partitions.zap();
    if (result <= 2)
        openresults(log, partitions);
    // An interactive run that goes on fetches its results at its end.
    if (graph && mode == 0 && !host.isrealtime()) {
        std::istringstream stream(log);
        graph->fetchresults(std::span<PARTITION* const>(partitions.begin(), partitions.end()), &stream);
        // The graph's copy adds what its fetch found.
        if (const char* kept = graph->getlog())
            log = kept;
    }
    host.setlastlog(log);
    // The simulator counts its own warnings; those of the netlist and of the fetch count as well.
    if (const LOGSUMMARY summary = summariselog(log); result == 0 && summary.warnings + summary.errors > 0)
        result = 1;
    // A conformance check's answer is whether the new results differ from the stored ones.
    if (flag == 1) {
        const char* kept = graph ? graph->getlog() : nullptr;
        return kept && std::strstr(kept, "#E:Conformance analysis FAILED") ? 1 : 0;
    }
    return result;
}

void SIMRUNNER::finish()
{
    // An interactive run that started tells its end when it ends.
    if (!host.isrealtime())
        host.endrun(result);
}
