// The Graph menu's commands on the current graph; Simulate and the conformance commands are the
// run's (run/tavirun.h).

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "core/containers/dpa.h"
#include "framework/appln/applnprocess.h"
#include "platform/drelm/fileselector.h"
#include "platform/drelm/messageboxes.h"
#include "platform/hulvane/results/partition.h"
#include "platform/tirsk/reporting.h"
#include "platform/win/pathboundary.h"
#include "platform/win/replacefile.h"
#include "schematic/app/run/tavirun.h"
#include "schematic/app/selectors/taviselectorpages.h"
#include "schematic/app/taviapp.h"
#include "schematic/app/tavicommands.h"
#include "schematic/app/tavimessages.h"
#include "schematic/app/tools/tavireportviewer.h"
#include "schematic/graphs/graph.h"
#include "schematic/graphs/graphexport.h"
#include "schematic/graphs/window/addtraceform.h"
#include "schematic/objects/objectlist.h"
#include "schematic/sim/graphrun.h"
#include "schematic/sim/referencegenerator.h"

int TAVIAPP::graph_edit()
{
    // A missing graph or a refused edit returns 0 and leaves the graph as it was.
    GRAPH* graph = currentgraph();
    if (!graph || !graph->edit(POINT(), nullptr))
        return 0;
    // If the user agrees to resimulate, the run's result is returned and the graph is not marked
    // or refreshed here; otherwise the layout is marked dirty and the view refreshed.
    if (yesno(getapplnmessage(MSG_RESIMULATE)))
        return simrun->graph_simulate();
    graph->setlayoutdirty();
    refresh(0);
    return 1;
}

int TAVIAPP::graph_addtraces()
{
    GRAPH* graph = currentgraph();
    if (!graph)
        return 0;
    // The probes and generators of the sheet in list order: the tagged ones, and all of them for
    // the form's lists.
    std::vector<OPERAND> tagged;
    std::vector<OPERAND> probes;
    if (OBJECTLIST* objects = getobjectlist())
        for (BASE* item = objects->first(); item; item = item->getnext()) {
            // Only objects that carry a PROBENAME count; a missing INSTANCE becomes an empty
            // string, so the operand is still made.
            const char* name = item->getprop("PROBENAME");
            if (!name)
                continue;
            const char* instance = item->getprop("INSTANCE");
            probes.push_back({ instance ? instance : "", name });
            if (item->istagged())
                tagged.push_back(probes.back());
        }
    const ADDTRACEINFO info = graph->getaddtraceinfo();
    // With tagged probes and the user's yes, each tagged probe becomes its own trace, named by the
    // probe, with no expression and the graph's default type and axis; three tagged probes add
    // three traces. Otherwise the form picks a single trace.
    if (!tagged.empty() && yesno(getapplnmessage(MSG_QUICKADDPROBES))) {
        for (const OPERAND& probe : tagged) {
            // Only the first operand is given; the other three are value-initialised.
            OPERAND operands[4] = { probe };
            graph->addtrace(probe.name.c_str(), nullptr, operands, info.type, info.axis);
        }
    } else {
        ADDTRACECHOICE choice;
        // Cancelling the form returns 0 with nothing added and nothing refreshed.
        if (!addtraceform(*graph, info, probes, choice))
            return 0;
        graph->addtrace(choice.name.c_str(), choice.expression.c_str(), choice.operands, choice.type, choice.axis);
    }
    graph->setlayoutdirty();
    graph->changed();
    refresh(0);
    return 1;
}

int TAVIAPP::graph_viewlog()
{
    GRAPH* graph = currentgraph();
    // Unlike graph_edit, a missing graph still returns 1.
    if (!graph)
        return 1;
    GRAPHRUN run(*graph, getdesign().animation);
    // A run with no log gives an error message instead of an empty viewer.
    if (!run.getlog())
        error(getapplnmessage(MSG_GRAPHHASNOLOG));
    else
        reportviewer->showdebuglog("SIMULATION LOG", &run, 1);
    return 1;
}

int TAVIAPP::graph_export()
{
    GRAPH* graph = currentgraph();
    if (!graph)
        return 1;
    FILESELECTOR chooser("Graph Data", "Data files/*.DAT/All Files/*.*", "DAT");
    if (!chooser.save(hwnd))
        return 1;
    // The data goes to a file opened beside the target and named in temporary; replacetarget is
    // reached only after a complete write.
    const std::string target = pathforwriting(chooser.getpath(0));
    std::string temporary;
    FILE* file = openbeside(target, temporary);
    if (!file) {
        errorbox(getapplnmessage(MSG_CANNOTWRITEDATA), toposixpath(chooser.getpath(0)).c_str());
        return 1;
    }
    // The whole export is built in memory first, with percentage progress on the status line,
    // which is cleared before writing.
    std::ostringstream data;
    exportgraphdata(*graph, data, [this](int percent) { setstatusmsg(getapplnmessage(MSG_EXPORTINGDATA), percent); });
    clearstatusmsg();
    const std::string written = data.str();
    // A short write counts as a failure, and the file beside the target is discarded instead of
    // replacing it.
    bool saved = std::fwrite(written.data(), 1, written.size(), file) == written.size();
    if (saved)
        saved = replacetarget(file, temporary, target);
    else
        discardbeside(file, temporary);
    // Both failure paths report the same message, with the chosen path in POSIX form; the command
    // still returns 1.
    if (!saved)
        errorbox(getapplnmessage(MSG_CANNOTWRITEDATA), toposixpath(chooser.getpath(0)).c_str());
    return 1;
}

int TAVIAPP::graph_clear()
{
    GRAPH* graph = currentgraph();
    // Both a missing graph and a refusal return 1 without clearing anything.
    if (!graph || !yesno(getapplnmessage(MSG_CLEARRESULTS)))
        return 1;
    graph->cleardata();
    graph->setlayoutdirty();
    graph->changed();
    refresh(0);
    return 1;
}

void TAVIAPP::enddesign()
{
    // The editor's hold on the objects and the library pages point into the design that goes.
    letgoobjects();
    selectorpages->letgolibraries();
    // The simulation host's document is reset only when the process exists and the module answers
    // the interface; otherwise nothing more happens.
    IMODULE* document = getprocess() ? getprocess()->getmoduleinterface(SIMULATIONHOSTMODULE, IID_SIMDOCUMENT) : nullptr;
    if (document)
        static_cast<ISIMDOCUMENT*>(document)->documentreset();
}
