// The run part's place in the module, and the one road by which anything simulates: the graph's
// IGRAPH handed to the simulation host's runner, which compiles the design through this module,
// runs the simulator and has the graph fetch its results.

#include "schematic/app/run/tavirun.h"

#include <string>

#include "framework/editor/applneditor.h"
#include "platform/hulvane/results/partition.h"
#include "platform/tirsk/reporting.h"
#include "schematic/app/diagnostics.h"
#include "schematic/app/tavicommands.h"
#include "schematic/app/tavimodule.h"
#include "schematic/design/design.h"
#include "schematic/graphs/graph.h"
#include "schematic/sim/graphrun.h"
#include "schematic/sim/referencegenerator.h"

TAVIRUN::TAVIRUN(ITAVIMODULE& module)
    : module(module)
{
}

TAVIRUN::~TAVIRUN()
{
    keptpartitions.zap();
}

IMODULE* TAVIRUN::queryinterface(unsigned id)
{
    return module.editor().queryinterface(id);
}

void TAVIRUN::startdesign()
{
    keptpartitions.zap();
    filldiagnosticdefaults(getdesign().simoptions);
}

int TAVIRUN::graph_simulate()
{
    APPLNEDITOR& editor = module.editor();
    GRAPH* graph = currentgraph();
    const unsigned short id = editor.geteditstatus().command & 0xFFF;
    if (!graph || id == CMD_SIMULATEDESIGN) {
        simulate(nullptr);
        editor.refresh(0);
        return 1;
    }
    // A small-signal run without the generator that drives it would show nothing: the only one
    // there is drives it, else the user is asked to name it.
    std::string chosen;
    const std::string refused = settlereference(*graph, referencegenerators(getdesign()), chosen);
    if (!refused.empty()) {
        errorbox("%s", refused.c_str());
        return 0;
    }
    if (!chosen.empty())
        editor.setstatusmsg("Selected '%s' as reference generator.", chosen.c_str());
    auto run = std::make_unique<GRAPHRUN>(*graph, getdesign().animation);
    if (run->isinteractive()) {
        // The host goes on with the graph after this command: it is kept until the run ends.
        ISIMULATIONHOST* host = module.getdebughost();
        if (host && !host->issimulating() && host->runinteractive(run.get()))
            interactivegraph = std::move(run);
        return 1;
    }
    simulate(run.get());
    graph->setlayoutdirty();
    editor.refresh(0);
    return 1;
}

int TAVIRUN::simulate(IGRAPH* graph, int flag)
{
    ISIMULATIONHOST* host = module.getdebughost();
    auto* runner = host ? static_cast<ISIMRUNNER*>(host->queryinterface(IID_SIMRUNNER)) : nullptr;
    if (!runner)
        return -1;
    runner->setmode(graph ? 0 : 1);
    runner->setgraph(graph);
    IDEBUGTARGET* target = this;
    const int attached = runner->attachtarget(target);
    int answer = -1;
    if (attached && runner->attachdesign(target)) {
        GDPA<PARTITION> partitions;
        // A conformance run always runs afresh.
        if (flag == 0 && runner->keeprunning(1)) {
            answer = runner->runkept(keptpartitions, 0);
        } else {
            answer = runner->run(partitions, flag);
            runner->finish();
        }
        partitions.zap();
    }
    runner->release();
    return answer;
}
