#pragma once

// The Graph menu's commands on the current graph (edit, add traces, the simulation log, the data
// export, clearing the results), the sheet's graphs as the module's graph list with the menu's
// entries that select their windows. Simulate and the conformance commands are the run's
// (run/tavirun.h). The module owns it and the table routes the commands to it.

#include "platform/win/handletypes.h"

class ITAVIMODULE;

class TAVIGRAPHCOMMANDS {
public:
    explicit TAVIGRAPHCOMMANDS(ITAVIMODULE& module);
    virtual ~TAVIGRAPHCOMMANDS();
    TAVIGRAPHCOMMANDS(const TAVIGRAPHCOMMANDS&) = delete;
    TAVIGRAPHCOMMANDS& operator=(const TAVIGRAPHCOMMANDS&) = delete;

    // The commands on the current graph: 0 when there is none, or when the edit or the Add Trace
    // form was cancelled. Virtual: the tests and the end-to-end steps reach them through the
    // object.
    virtual int graph_edit();
    virtual int graph_addtraces();
    virtual int graph_viewlog();
    virtual int graph_export();
    virtual int graph_clear();

    // The graphs of the sheet become the module's graph list; the current graph stays when it is
    // among them, else the first is current.
    void findgraphs();
    // Graph n of the module's list becomes current and is shown in its window.
    void activategraph(int n);
    // Replaces the menu's items from the position with a separator and the graphs (at most
    // GRAPHMENUMAX), the current one checked, each selecting its graph window.
    void appendgraphmenu(HMENU menu, int position);

private:
    ITAVIMODULE& module;
};
