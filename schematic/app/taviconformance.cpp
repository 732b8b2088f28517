// The conformance commands: every conformance graph of the design checked against its stored
// results (Verify Graphs).

#include <cstdio>

#include "platform/drelm/messageboxes.h"
#include "schematic/app/taviapp.h"
#include "schematic/graphs/graph.h"
#include "schematic/sim/conformancecheck.h"
#include "schematic/sim/graphrun.h"

namespace {

constexpr char CHECKFAILED[] = "Conformance analysis failed:\n%s";

} // namespace

int TAVIAPP::graph_verify()
{
    DESIGN& design = getdesign();
    SHEET* started = design.getcurrentsheet();
    const DESIGNCHECK check = checkdesign(design, [&](GRAPH& graph) {
        GRAPHRUN run(graph, design.animation);
        const int answer = simulate(&run, 1);
        return answer < 0 ? -1 : answer != 0;
    });
    if (!isvisible())
        return 1;
    if (check.result == CONFORMANCE_OK) {
        design.selectsheet(started);
        initsheetview(1);
        infbox(checkmessage(check.result));
        return 1;
    }
    // The graph that failed is shown, current, on its sheet.
    currentgraph() = check.graph;
    initsheetview(1);
    char text[256];
    std::snprintf(text, sizeof text, CHECKFAILED, checkmessage(check.result));
    errbox(text);
    return 1;
}
