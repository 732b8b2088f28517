/*
 * Writes a graph's samples as comma-separated text for another program. The header and every data
 * row walk the traces and their runs in the same order, so each column keeps its meaning. Rows are
 * not evenly spaced: next starts at stop, each run's nextx is given x and next, and the value left
 * after the last run becomes the following row's x.
 */
#include "schematic/graphs/graphexport.h"

#include <cstdio>
#include <ostream>
#include <string>

#include "schematic/graphs/graph.h"

namespace {

std::string number(const char* format, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

} // namespace

int exportgraphdata(GRAPH& graph, std::ostream& out, const std::function<void(int percent)>& progress)
{
    // A graph without traces writes nothing, not even the header, and reports 0 rows.
    if (graph.numtraces() == 0)
        return 0;
    out << '"' << graph.getxname() << '"';
    for (int i = 0; i < graph.numtraces(); ++i) {
        TRACE* trace = graph.gettrace(i);
        for (int run = 0; run < trace->numruns(); ++run)
            out << ",\"" << graph.runlabel(trace->getname(), run) << '"';
    }
    out << '\n';
    const double start = graph.getstart();
    const double stop = graph.getstop();
    const double span = stop - start;
    int steps = 0;
    int rows = 0;
    for (double x = start;;) {
        out << number("%.10g", x);
        double next = stop;
        for (int i = 0; i < graph.numtraces(); ++i) {
            TRACE* trace = graph.gettrace(i);
            for (int run = 0; run < trace->numruns(); ++run) {
                if (trace->getkind() == TRACE_DIGITAL)
                    out << ",\"" << static_cast<DTRACE*>(trace)->statetext(x) << '"';
                else
                    out << ',' << number("%.6g", static_cast<ATRACE*>(trace)->valueat(x, run));
                trace->nextx(run, x, next);
            }
        }
        out << '\n';
        ++rows;
        // A time that does not move on is the last sample: the loop would go no further.
        if (next <= x)
            break;
        x = next;
        // span > 0 keeps the division below from dividing by zero; a graph whose stop is at or
        // before its start reports no progress.
        if (span > 0 && progress) {
            // Twentieths of the span done. Start 0, stop 1 ms and x 0.37 ms give 7, reported as 35
            // percent, and only when the step passes the last one reported.
            const int step = int((x - start) * 20 / span);
            if (step > steps) {
                steps = step;
                progress(5 * step);
            }
        }
    }
    return rows;
}
