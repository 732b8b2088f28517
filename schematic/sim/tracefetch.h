#pragma once

// Filling a trace from the results partitions of a run: its operands bound to the partitions that
// know their probe keys, the channels read through the partitions' iterators and merged on one
// time (or frequency) axis, combined through the trace's expression and converted for its kind
// (magnitude or phase, dB, Fourier spectrum, digital states).

#include <cstdint>
#include <span>

class GRAPH;
class PARTITION;
class TRACE;

// One graph's fetch from the partitions of a run.
struct RESULTSFETCH {
    std::span<PARTITION* const> partitions;
    int aborted = 0; // set when a trace could not hold its points: the graph's fetch stops
};

// Fills the trace of the graph; 0 when it got no data (an operand no partition knows, a channel
// without an iterator, or memory running out), the trace then keeping what it had.
int fetchtrace(GRAPH& graph, TRACE& trace, RESULTSFETCH& fetch);
// Reports results too large to load (modelfaults.h); stops the graph's fetch. 0.
int outofmemory(RESULTSFETCH& fetch, int64_t points);

// FTRACE's transform size for a maximum frequency and a resolution: 2 shifted left by the
// rounded-up log2 of their ratio, at least 256; 0 when it cannot be had (a ratio beyond 2^30).
int64_t fourierpoints(double fmax, double df);
