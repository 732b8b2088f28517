#pragma once

// The edit form of each graph kind: its analysis settings, axis labels, run options and user
// properties, with the buttons every form shares ("SPICE Options", "Set Y-Scales", and on the
// conformance form "Store Results" and "Reset Graph"), which act at once. OK takes the fields only
// when every number reads and lies in its range and every range runs upwards; else the form tells
// why and stays open. A number left as the form showed it keeps its value to the last digit.

#include <functional>
#include <vector>

#include "schematic/graphs/graphdialogs.h"
#include "schematic/graphs/trace.h"

// The form of the graph's kind and its title; null for a kind that has none.
const char* grapheditform(const GRAPH& graph);

// The design's generators as the reference and source drop-downs offer them: the key ("G" and
// the element's id) and the display name. The module says where they come from; without it the
// drop-downs offer the graph's own choice only.
using GENERATORLIST = std::function<std::vector<OPERAND>()>;
void setgeneratorlist(GENERATORLIST list);

// The form on the graph, start and stop as its working range; 1 when confirmed (the graph then
// holds the fields, start and stop the range entered).
int editgraphform(GRAPH& graph, double& start, double& stop);

// The graph's "OPTIONS" section in the simulator options dialog titled by the module's string
// 9572 (without the string nothing is shown and the options are only normalised); 1 on OK. The
// section takes the options back on OK, or whatever the answer with always (normalised then).
int editgraphoptions(GRAPH& graph, int always);

// The forms as the graphs' edit dialogs (objects/modelservices.h).
IGRAPHDIALOGS* graphdialogforms();
