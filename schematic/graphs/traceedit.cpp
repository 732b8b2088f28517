// A trace's edit dialog and the context commands of its label, on the sheet and in the graph
// window alike.

#include <string>

#include "schematic/graphs/graph.h"
#include "schematic/graphs/graphdialogs.h"
#include "schematic/objects/editcmdinfo.h"
#include "schematic/objects/modelservices.h"

// Carries a trace's editable fields to and from the trace dialog and routes the context commands
// of a trace's name label. getfields and takefields snapshot the trace as a TRACEFIELDS, and
// edittrace runs the dialog between them. editcmd finds the label under the pointer once per
// EDITCMDINFO, caching it in the info, and maps it to its trace. With a trace it sends the label's
// commands to tracecommand; without one it falls back to OBJECT::editcmd. The label hit test runs
// only outside the graph window.
TRACEFIELDS TRACE::getfields() const
{
    TRACEFIELDS fields;
    fields.name = getname();
    fields.expression = expression;
    for (int i = 0; i < 4; ++i)
        fields.operands[i] = operands[i].name;
    fields.hasexpression = kind == TRACE_ANALOG || kind == TRACE_PHASOR;
    fields.showpoints = showpoints;
    return fields;
}

int TRACE::takefields(const TRACEFIELDS& fields)
{
    // The snapshot is taken before any setter runs, so the result compares what the trace actually
    // holds afterwards rather than what the dialog sent; an empty name or an ignored expression
    // counts as no change.
    const TRACEFIELDS before = getfields();
    if (!fields.name.empty())
        setname(fields.name.c_str());
    // Only analog and phasor traces have an expression, so the dialog's expression text is dropped
    // for every other kind.
    if (before.hasexpression)
        setexpression(fields.expression.c_str());
    showpoints = fields.showpoints != 0;
    const TRACEFIELDS after = getfields();
    return after.name != before.name || after.expression != before.expression
        || after.showpoints != before.showpoints;
}

int GRAPH::edittrace(TRACE* trace)
{
    IGRAPHDIALOGS* dialogs = modelservices().graphdialogs;
    // The trace must belong to this graph, and the dialog service must exist; otherwise nothing
    // opens and 0 is returned.
    if (traceindex(trace) < 0 || !dialogs)
        return 0;
    TRACEFIELDS fields = trace->getfields();
    if (!dialogs->edittrace(fields))
        return 0;
    // A confirmed dialog returns 1 even when nothing changed; the graph is marked changed only
    // when takefields reports a difference.
    if (trace->takefields(fields)) {
        // A new name may need a wider label column.
        layoutdirty = 1;
        setflags(OBJ_CHANGED);
    }
    return 1;
}

int GRAPH::tracecommand(TRACE* trace, unsigned short id)
{
    if (traceindex(trace) < 0)
        return 0;
    switch (id) {
    case CTXCMD_EDITLABEL:
        return edittrace(trace);
    case CTXCMD_HIGHLIGHTTRACE:
        // Highlighting only changes how the trace is drawn, so it asks for a redraw (OBJ_DRAW)
        // rather than marking the design changed.
        trace->sethighlight(!trace->ishighlighted());
        setflags(OBJ_DRAW);
        return 1;
    case CTXCMD_DELETE:
        deletetrace(trace);
        setflags(OBJ_CHANGED);
        return 1;
    default:
        return 0;
    }
}

TRACE* GRAPH::traceoflabel(const LABEL* label) const
{
    // A null label matches no trace, so the loop finds nothing and the result is nullptr.
    for (const auto& trace : traces)
        if (label && &trace->namelabel() == label)
            return trace.get();
    return nullptr;
}

LABEL* GRAPH::findlabel(int x, int y, int distance)
{
    // In the graph window no label is found here, so editcmd treats every command as one for the
    // graph itself.
    if (windowmode)
        return nullptr;
    // Layout runs first so the label positions tested are current; the pointer is then converted
    // into the plot's device coordinates.
    layout();
    int dx;
    int dy;
    plotmap.todevice(POINT(x, y), dx, dy);
    TRACE* trace = tracelabelat(dx, dy);
    return trace ? &trace->namelabel() : nullptr;
}

int GRAPH::editcmd(EDITCMDINFO& info, APPLNVIEWDVC* device)
{
    // The hit label is sought only once per info, and later passes over the same command reuse it.
    if (!info.labelsought) {
        info.hitlabel = findlabel(info.pointer.x, info.pointer.y, info.tolerance);
        info.labelsought = 1;
    }
    TRACE* trace = traceoflabel(info.hitlabel);
    if (!trace) {
        const int answer = OBJECT::editcmd(info, device);
        // Only the low 12 bits of the command name it. A menu request on the graph body adds the
        // graph's menu context once.
        if ((info.command & 0xFFF) == CTXCMD_MENU && !info.contexts.contains(CTXMENU_GRAPH))
            info.contexts.append(CTXMENU_GRAPH);
        return answer;
    }
    const unsigned short id = info.command & 0xFFF;
    switch (id) {
    case CTXCMD_MENU:
        if (!info.contexts.contains(CTXMENU_TRACE))
            info.contexts.append(CTXMENU_TRACE);
        // Adds the trace menu to the contexts, once, and returns 0.
        return 0;
    case CTXCMD_DRAG:
        // The layout places the labels: a drag from one moves the graph.
        info.draglabel = nullptr;
        return 1;
    case CTXCMD_EDIT: // a double click on the label: the trace is what the user points at
    case CTXCMD_EDITLABEL:
        return tracecommand(trace, CTXCMD_EDITLABEL);
    case CTXCMD_HIGHLIGHTTRACE:
    case CTXCMD_DELETE:
        return tracecommand(trace, id);
    // Commands the label does not handle itself go to the object's ordinary handling.
    default:
        return OBJECT::editcmd(info, device);
    }
}
