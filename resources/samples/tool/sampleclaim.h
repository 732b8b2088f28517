#pragma once

// What a sample's description says its graph shows, as a claim measured on the simulated traces:
//
//   claim value TRACE X LOW HIGH          the value at X (a digital trace: 0 low, 1 high)
//   claim crossing TRACE LEVEL LOW HIGH   where the trace first passes through LEVEL
//   claim peak TRACE LOW HIGH             where the trace is highest
//   claim span TRACE FROM TO LOW HIGH     its highest less its lowest value from FROM to TO
//   claim period TRACE LOW HIGH           the mean spacing of a digital trace's rising edges
//   claim gain OUT IN LOW HIGH            the slope of OUT against IN (least squares, about their
//                                         means): the gain of a stage, its sign the inversion
//   claim states TRACE,TRACE... X STEP WORD...  the traces' states at X, X + STEP...: one word a
//                                         time, a digit a trace in the order named
//
// A measure must lie within LOW..HIGH. Positions are the graph's x (seconds, hertz, volts of a
// sweep); analog values are volts, or dB on a frequency graph (the first trace of the name, its
// gain). Where a frequency graph's trace is read between samples it is interpolated on the
// frequency's logarithm. Callers: the sample builder (reading) and the checker (measuring).

#include <string>
#include <vector>

#include "resources/libraries/tool/libsource.h"

class GRAPH;
struct SAMPLESOURCE;

struct SAMPLECLAIM {
    int line; // of the source, for messages
    std::string text; // the claim as written, without "claim"
    std::string kind;
    std::vector<std::string> traces;
    std::vector<double> numbers; // the kind's positions and levels, then LOW and HIGH
    std::vector<std::string> states; // the words of a "states" claim
};

// The claim of the source line's words (words[0] is "claim"). Throws LIBSOURCEERROR naming the
// line for a claim that does not read.
SAMPLECLAIM readclaim(const SAMPLESOURCE& source, const SOURCELINE& line);

// The claim measured on the graph's traces: true when it holds. found: the measure as text (the
// state words found, for "states"), or why there is none.
bool checkclaim(GRAPH& graph, const SAMPLECLAIM& claim, std::string& found);
