// The module's graph list, the sheet's graphs, and the Graph menu's entries that select their
// windows.

#include <algorithm>
#include <vector>

#include "framework/editor/applneditor.h"
#include "platform/win/menu.h"
#include "schematic/app/designcommands/designarithmetic.h"
#include "schematic/app/graphcommands/tavigraphcommands.h"
#include "schematic/app/tavicommands.h"
#include "schematic/app/tavimodule.h"
#include "schematic/graphs/graph.h"
#include "schematic/graphs/window/graphwin.h"
#include "schematic/objects/objectlist.h"

// Only GRAPH objects with a GRAPHTITLE property are listed, and the module's list is replaced
// whole. The current graph is kept when still found, else it becomes the first, or null when the
// sheet has none.
void TAVIGRAPHCOMMANDS::findgraphs()
{
    std::vector<GRAPH*> found;
    if (OBJECTLIST* objects = getobjectlist())
        for (BASE* item = objects->first(); item; item = item->getnext())
            if (auto* graph = dynamic_cast<GRAPH*>(item); graph && graph->query("GRAPHTITLE"))
                found.push_back(graph);
    graphlist() = found;
    GRAPH*& current = currentgraph();
    if (std::find(found.begin(), found.end(), current) == found.end())
        current = found.empty() ? nullptr : found.front();
}

void TAVIGRAPHCOMMANDS::activategraph(int n)
{
    const auto& graphs = graphlist();
    if (n < 0 || n >= int(graphs.size()))
        return;
    // The graph becomes current even when openwindow returns no window, and the editor is
    // refreshed either way. An index out of range changes nothing.
    currentgraph() = graphs[size_t(n)];
    if (GRAPHWIN* window = openwindow(graphs[size_t(n)], &module.editor(), module.editor().getparentframe()))
        window->activate();
    module.editor().refresh(0);
}

void TAVIGRAPHCOMMANDS::appendgraphmenu(HMENU menu, int position)
{
    // Removes up to GRAPHMENUREMOVED items at the position, stopping early when the menu runs out
    // of items there.
    for (int i = 0; i < GRAPHMENUREMOVED && GetMenuItemCount(menu) > position; ++i)
        DeleteMenu(menu, UINT(position), MF_BYPOSITION);
    const std::vector<GRAPH*>& graphs = graphlist();
    for (int i = 0; i < int(graphs.size()) && i < GRAPHMENUMAX; ++i) {
        // The separator goes in only when there is at least one graph.
        if (i == 0)
            InsertMenuA(menu, UINT(position), MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
        const UINT checked = graphs[size_t(i)] == currentgraph() ? MF_CHECKED : MF_UNCHECKED;
        // The command word carries the graph's index from bit 12 up, ORed with CMD_SELECTGRAPH:
        // index 2 gives 8192 | CMD_SELECTGRAPH.
        InsertMenuA(menu, UINT(position + 1 + i), MF_BYPOSITION | MF_STRING | checked,
            UINT_PTR(i) << 12 | CMD_SELECTGRAPH, numberedmenulabel(i, graphs[size_t(i)]->gettitle()).c_str());
    }
}
