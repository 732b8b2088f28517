#pragma once

// Every graph of a sample simulated as the simulation host simulates it: the graph's analysis and
// probes written, the design compiled into a simulation netlist (model files found in the model
// folder), the netlist run through the run tool, and the results fetched into the graph. A graph
// passes when neither the compilation nor the run tells of an error or warning, every trace of
// the graph got results, the traces given a range stay within it, and every claim of the graph
// holds (sampleclaim.h).
// Callers: the sample compiler and its tests.

#include <string>
#include <vector>

#include "resources/samples/tool/samplebuild.h"

// false with what went wrong (the graph's title and what the compiler or the run said, or the
// claim and what was found) in complaint. folder: an existing folder of this process's own for the
// netlists and results. findings: a line for each claim checked, "CLAIM: found MEASURE".
bool checkgraphs(const std::vector<SAMPLEGRAPH>& graphs, const std::string& simrun, const std::string& models,
    const std::string& folder, std::string& complaint, std::vector<std::string>* findings = nullptr);
