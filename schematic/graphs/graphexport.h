#pragma once

// A graph's data written as text for other programs: a header line of the x-axis text and the
// name of every run of every trace, in double quotes and separated by commas; then a row per sample
// time of any trace from the graph's start: x with 10 significant digits, then each run's value at
// x (an analog value with 6 significant digits, a digital state text in double quotes). Nothing is
// written for a graph without traces.

#include <functional>
#include <iosfwd>

class GRAPH;

// Writes the data; progress is told the percentage done in steps of 5. The number of rows.
int exportgraphdata(GRAPH& graph, std::ostream& out, const std::function<void(int percent)>& progress);
