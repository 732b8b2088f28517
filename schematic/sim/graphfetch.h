#pragma once

// A graph's fetch after a run: every trace filled from the run's partitions (a trace that gets
// no data leaves the graph), the axes re-scaled, the run's log kept for the log view; a conformance
// graph with stored results then compares the new digital traces with them.

#include <span>
#include <string>

class GRAPH;
class PARTITION;

void fetchresults(GRAPH& graph, std::span<PARTITION* const> partitions, const std::string& log);

// The comparison of a conformance graph's traces with its stored results: the log lines it adds
// (a warning and the signatures at the first difference, then the verdict); 1 when consistent.
// The cursors mark a difference.
int checkconformance(GRAPH& graph, std::string& log);
