#pragma once

// A graph's fetch after a run: every trace filled from the run's partitions (a trace that gets
// no data leaves the graph), the axes re-scaled, the run's log kept for the log view; a conformance
// graph with stored results then compares the new digital traces with them.

#include <span>
#include <string>

class GRAPH;
class PARTITION;

void fetchresults(GRAPH& graph, std::span<PARTITION* const> partitions, const std::string& log);

// The comparison of a conformance graph's traces with its stored results, every digital trace
// against the stored trace at its position at the sample times of both, from 0 to the graph's
// stop: the log lines it adds (a warning and the signatures at the earliest difference, then the
// verdict); 1 when consistent. Cursor 0 marks a difference.
int checkconformance(GRAPH& graph, std::string& log);
