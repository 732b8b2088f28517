#pragma once

// The reference generator of a frequency graph: the source that drives its small-signal run. The
// user names it in the graph's "Reference:" field or by dropping a generator on the graph; a run
// without one would sweep a circuit that nothing drives and show nothing.
// Callers: the schematic module's Simulate and the graph edit form's drop-down.

#include <string>
#include <vector>

#include "schematic/graphs/trace.h"

class DESIGN;
class GRAPH;

// The design's generators a frequency graph can take as its reference, every sheet walked and
// digital ones left out: the key ("G" and the instance without its first letter, as a generator
// dropped on the graph gives it) and the generator's name.
std::vector<OPERAND> referencegenerators(DESIGN& design);

// Settles the reference of a graph whose run needs one (frequency response, AC sweep and
// distortion) before the run: a graph without one takes the only generator there is, and
// `chosen` tells its name. Empty when the run may go ahead; else why it may not, naming the field.
std::string settlereference(GRAPH& graph, const std::vector<OPERAND>& generators, std::string& chosen);
