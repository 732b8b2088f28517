#pragma once

// A sample's circuit drawn through the schematic's model on the module's design, as a user draws
// it: parts of library devices by name (the device libraries must be open, devicelibraries()),
// terminals, generators, wires routed between pins, probes dropped on wires, and graphs with their
// traces. The design starts from the template (its styles and system symbols). A command the
// model refuses, or that names what is not there, throws LIBSOURCEERROR naming its line.
// Callers: the sample compiler and its tests.

#include <vector>

class GRAPH;
struct SAMPLESOURCE;

// The graphs drawn, in source order; the design's sheet owns them.
std::vector<GRAPH*> buildsample(const SAMPLESOURCE& source, const char* templatefile);
