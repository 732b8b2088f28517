/*
 * Derives the output choices from the editor's state: a bit mask of the scopes allowed, the scope
 * preselected, and a scale choice's ratio looked up in a fixed table.
 */
#include "schematic/app/output/outputscope.h"

#include <iterator>

int allowedscopes(int graphwindow, int hasgraph, const BOX& marked)
{
    const int graph = hasgraph ? 1 << OCS_SCOPE_GRAPH : 0;
    // In a graph window the mask holds only the graph bit, or is 0 when there is no graph.
    if (graphwindow)
        return graph;
    const int area = marked.isvalid() ? 1 << OCS_SCOPE_AREA : 0;
    return (1 << OCS_SCOPE_SHEET) | (1 << OCS_SCOPE_ALLSHEETS) | graph | area;
}

int preselectedscope(int graphwindow, const BOX& marked)
{
    if (graphwindow)
        return OCS_SCOPE_GRAPH;
    return marked.isvoid() ? OCS_SCOPE_SHEET : OCS_SCOPE_AREA;
}

OUTPUTSCALE outputscale(int choice)
{
    // 1:1, 3:2, 2:1, 3:1, 4:1 and fit to page (1:1, then fitted by the device).
    static constexpr OUTPUTSCALE table[] = { { 1, 1 }, { 2, 3 }, { 1, 2 }, { 1, 3 }, { 1, 4 }, { 1, 1 } };
    // Choice 1 gives 2/3. Choices of -1 or 6 fall back to the first entry, 1/1.
    return choice >= 0 && choice < int(std::size(table)) ? table[choice] : table[0];
}
