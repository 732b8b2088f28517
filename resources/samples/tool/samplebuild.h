#pragma once

// A sample's circuit drawn through the schematic's model on the module's design, as a user draws
// it: parts of library devices by name (the device libraries must be open, devicelibraries()),
// terminals, generators, wires routed between pins, probes dropped on wires, and graphs with their
// traces. The design starts from the template (its styles and system symbols). A command the
// model refuses, or that names what is not there, throws LIBSOURCEERROR naming its line.
// Callers: the sample compiler and its tests.

#include <string>
#include <vector>

#include "resources/samples/tool/sampleclaim.h"

class GRAPH;
struct SAMPLESOURCE;

// What a trace's values must stay within (volts, amperes, or dB on a frequency graph).
struct TRACERANGE {
    std::string trace; // the probe's or generator's name
    double low;
    double high;
};

struct SAMPLEGRAPH {
    GRAPH* graph; // the design's sheet owns it
    std::vector<TRACERANGE> ranges;
    std::vector<SAMPLECLAIM> claims; // what the description says the graph shows
};

// The graphs drawn, in source order, with the ranges their traces are expected in and the claims
// made of them; none for a sample of the interactive run (one that draws an active part).
std::vector<SAMPLEGRAPH> buildsample(const SAMPLESOURCE& source, const char* templatefile);
