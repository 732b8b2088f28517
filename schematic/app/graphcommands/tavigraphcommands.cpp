// The Graph menu's commands on the current graph.

#include "schematic/app/graphcommands/tavigraphcommands.h"

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "framework/editor/applneditor.h"
#include "platform/drelm/fileselector.h"
#include "platform/drelm/messageboxes.h"
#include "platform/tirsk/reporting.h"
#include "platform/win/pathboundary.h"
#include "platform/win/replacefile.h"
#include "schematic/app/run/tavirun.h"
#include "schematic/app/tavimessages.h"
#include "schematic/app/tavimodule.h"
#include "schematic/app/tools/tavireportviewer.h"
#include "schematic/design/design.h"
#include "schematic/graphs/graph.h"
#include "schematic/graphs/graphexport.h"
#include "schematic/graphs/window/addtraceform.h"
#include "schematic/objects/objectlist.h"
#include "schematic/sim/graphrun.h"

// Asks to resimulate after an accepted edit; 0 when there is no current graph or the edit is
// declined. If the user agrees, the run's graph_simulate result is returned and the layout and
// refresh steps below are skipped. Otherwise the layout is marked dirty so the new settings are
// redrawn.
TAVIGRAPHCOMMANDS::TAVIGRAPHCOMMANDS(ITAVIMODULE& module)
    : module(module)
{
}

TAVIGRAPHCOMMANDS::~TAVIGRAPHCOMMANDS() = default;

int TAVIGRAPHCOMMANDS::graph_edit()
{
    GRAPH* graph = currentgraph();
    if (!graph || !graph->edit(POINT(), nullptr))
        return 0;
    if (yesno(getapplnmessage(MSG_RESIMULATE)))
        return module.getrun().graph_simulate();
    graph->setlayoutdirty();
    module.editor().refresh(0);
    return 1;
}

int TAVIGRAPHCOMMANDS::graph_addtraces()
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
            // Only items carrying a PROBENAME property count; a missing INSTANCE becomes an empty
            // string rather than a null.
            const char* name = item->getprop("PROBENAME");
            if (!name)
                continue;
            const char* instance = item->getprop("INSTANCE");
            probes.push_back({ instance ? instance : "", name });
            // The tagged list copies the entry just pushed, so both lists keep the sheet's list
            // order.
            if (item->istagged())
                tagged.push_back(probes.back());
        }
    const ADDTRACEINFO info = graph->getaddtraceinfo();
    // The quick path runs only when something is tagged and the user agrees; otherwise the form
    // offers every probe, tagged or not.
    if (!tagged.empty() && yesno(getapplnmessage(MSG_QUICKADDPROBES))) {
        for (const OPERAND& probe : tagged) {
            // The probe is the first operand; the other three are value-initialised.
            OPERAND operands[4] = { probe };
            graph->addtrace(probe.name.c_str(), nullptr, operands, info.type, info.axis);
        }
    } else {
        ADDTRACECHOICE choice;
        // A cancelled form returns 0 before the graph is marked, so nothing is redrawn.
        if (!addtraceform(*graph, info, probes, choice))
            return 0;
        graph->addtrace(
            choice.name.c_str(), choice.expression.c_str(), choice.operands, choice.type, choice.axis);
    }
    graph->setlayoutdirty();
    graph->changed();
    module.editor().refresh(0);
    return 1;
}

// Returns 1 on every path, including when there is no current graph.
int TAVIGRAPHCOMMANDS::graph_viewlog()
{
    GRAPH* graph = currentgraph();
    if (!graph)
        return 1;
    // The run is built over the graph and the design's animation only to read its log, which the
    // report viewer gets by pointer for the duration of the call.
    GRAPHRUN run(*graph, getdesign().animation);
    if (!run.getlog())
        error(getapplnmessage(MSG_GRAPHHASNOLOG));
    else
        module.reports().showdebuglog("SIMULATION LOG", &run, 1);
    return 1;
}

int TAVIGRAPHCOMMANDS::graph_export()
{
    GRAPH* graph = currentgraph();
    if (!graph)
        return 1;
    APPLNEDITOR& editor = module.editor();
    FILESELECTOR chooser("Graph Data", "Data files/*.DAT/All Files/*.*", "DAT");
    if (!chooser.save(editor.gethwnd()))
        return 1;
    // The data is written to a file opened beside the target, whose path goes into temporary. Only
    // a complete write is passed to replacetarget; a short write discards the temporary instead,
    // so the target is left untouched.
    const std::string target = pathforwriting(chooser.getpath(0));
    std::string temporary;
    FILE* file = openbeside(target, temporary);
    if (!file) {
        errorbox(getapplnmessage(MSG_CANNOTWRITEDATA), toposixpath(chooser.getpath(0)).c_str());
        return 1;
    }
    // The export goes to memory first, with its percentages shown on the status line, which is
    // cleared before the file is written.
    std::ostringstream data;
    exportgraphdata(*graph, data,
        [&editor](int percent) { editor.setstatusmsg(getapplnmessage(MSG_EXPORTINGDATA), percent); });
    editor.clearstatusmsg();
    const std::string written = data.str();
    // Saved only when every byte went out; an empty export writes 0 of 0 and still counts as
    // saved.
    bool saved = std::fwrite(written.data(), 1, written.size(), file) == written.size();
    if (saved)
        saved = replacetarget(file, temporary, target);
    else
        discardbeside(file, temporary);
    if (!saved)
        errorbox(getapplnmessage(MSG_CANNOTWRITEDATA), toposixpath(chooser.getpath(0)).c_str());
    return 1;
}

int TAVIGRAPHCOMMANDS::graph_clear()
{
    GRAPH* graph = currentgraph();
    if (!graph || !yesno(getapplnmessage(MSG_CLEARRESULTS)))
        return 1;
    graph->cleardata();
    graph->setlayoutdirty();
    graph->changed();
    module.editor().refresh(0);
    return 1;
}
